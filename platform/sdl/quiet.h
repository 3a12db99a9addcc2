// Runs a piece of start-up with standard error muted: the client libraries
// SDL loads (display servers, sound servers) print their complaints there
// when they find nothing, and those are not the tool's to show.
#pragma once

#include <functional>

void RunWithStderrMuted(const std::function<void()>& work);
