// The operations a tool hands the window module, all of the shared device
// state's, so the module binds to nothing of the tool by name.
#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/window_module.h"

const WindowServices windowServices = {
    .installBackend = InstallBackend,
    .windowTitle = WindowTitle,
    .noteWindowClose = NoteWindowClose,
    .windowCloseAsked = WindowCloseAsked,
    .runLostDisplayHandler = RunLostDisplayHandler,
    .deliverKeyboardByte = DeliverKeyboardByte,
    .biosBuffersKey = BiosBuffersKey,
    .deliverMouseEvent = DeliverMouseEvent,
    .serveHeldInterrupts = ServeHeldInterrupts,
    .captureFrame = CaptureFrame,
    .convertFrame = ConvertFrame,
    .platformExit = PlatformExit,
    .frameChanged = &frameChanged,
};
