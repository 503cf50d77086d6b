#pragma once
// A fresh application on the headless backend, on simulated time, for each
// test; the stand-in's queue, clock and windows are reset around it.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <memory>

#include "framework/Application.h"
#include "framework/headless/HeadlessControl.h"
#include "platform/standin/KernelControl.h"
#include "platform/standin/WindowControl.h"

class HeadlessApp : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::ResetKernel();
    standin::ResetWindows();
    headless::Reset();
    standin::UseSimulatedTime(true);
    app = std::make_unique<TApplication>();
  }
  void TearDown() override {
    app.reset();
    headless::Reset();
    standin::ResetWindows();
    standin::ResetKernel();
  }

  std::unique_ptr<TApplication> app;
};

#endif
