// The interrupt flag on the headless backend: input that comes while
// interrupts are off is held and handled in order afterwards, guards nest,
// and a program that ends inside a handler or a guarded section (caught by
// the test harness) leaves interrupts on and no keyboard interrupt in service.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

// What reached the handlers, in order: " k" and the byte for a key, " m"
// and the condition bits for a mouse event.
std::string arrivals;

void RecordKey() {
  char text[8];
  std::snprintf(text, sizeof text, " k%02X", ReadKeyboardData());
  arrivals += text;
  EndOfInterrupt();
}

void RecordMouse(int condition, int, int) {
  char text[8];
  std::snprintf(text, sizeof text, " m%02X", condition);
  arrivals += text;
}

void EndTheProgram() { PlatformExit(7); }

class Interrupts : public testing::Test {
 protected:
  void SetUp() override {
    arrivals.clear();
    SetKeyboardVector(RecordKey);
    MouseReset();
    MouseSetHandler(0x7F, RecordMouse);
  }
  void TearDown() override {
    MouseReset();
    SetKeyboardVector(previousKeyboard);
  }
  InterruptHandler previousKeyboard = GetKeyboardVector();
};

TEST_F(Interrupts, InputHeldWhileOffIsHandledInOrderAfterwards) {
  {
    InterruptsOff off;
    { InterruptsOff nested; }
    EXPECT_TRUE(InterruptsOffHere());
    DeliverKeyboardByte(0x1E);
    DeliverMouseEvent(10, 20, 0);
    DeliverKeyboardByte(0x9E);
    EXPECT_EQ(arrivals, "");
  }
  EXPECT_FALSE(InterruptsOffHere());
  DeliverMouseEvent(10, 20, kLeftPressed);  // after those held
  EXPECT_EQ(arrivals, " k1E m01 k9E m02");
  {
    InterruptsOff off;
    DeliverKeyboardByte(0x1F);
  }
  EXPECT_EQ(arrivals, " k1E m01 k9E m02");
  WaitForInterrupt();  // the headless backend handles held input in its waits
  EXPECT_EQ(arrivals, " k1E m01 k9E m02 k1F");
}

TEST_F(Interrupts, AnEndInsideAHandlerOrASectionLeavesThemOn) {
  SetKeyboardVector(EndTheProgram);
  Outcome outcome = RunCatchingExit([] { DeliverKeyboardByte(0x1E); });
  EXPECT_EQ(outcome.status, 7);
  EXPECT_FALSE(InterruptsOffHere());
  outcome = RunCatchingExit([] {
    InterruptsOff off;
    DeliverKeyboardByte(0x1F);  // held, then the end
    PlatformExit(3);
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_FALSE(InterruptsOffHere());
  SetKeyboardVector(RecordKey);
  DeliverKeyboardByte(0x20);  // nothing in service: both reach the handler
  EXPECT_EQ(arrivals, " k1F k20");
}

}  // namespace
