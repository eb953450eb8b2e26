// A test with the headless backend installed and the probe resources
// registered; fails if a test leaves a window behind or a script ran out
// without the test expecting it.
#pragma once

#include <gtest/gtest.h>

#include "HeadlessBackend.h"
#include "ProbeResources.h"
#include "Resources.h"
#include "WindowSystem.h"

class HeadlessTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::RegisterResources(&probe::Table());
    auto backend = std::make_unique<platform::HeadlessBackend>();
    m_backend = backend.get();
    platform::InstallBackend(std::move(backend));
  }

  void TearDown() override {
    EXPECT_TRUE(platform::TopLevelWindows().empty());
    EXPECT_EQ(m_backend->NativeWindowsAlive(), 0);
    EXPECT_EQ(m_backend->PendingSteps(), 0u);  // every scripted step ran
    if (!m_expectRanOut) {
      EXPECT_FALSE(m_backend->ScriptRanOut());
    }
    platform::UninstallBackend();
  }

  platform::HeadlessBackend& Backend() { return *m_backend; }
  void ExpectScriptToRunOut() { m_expectRanOut = true; }

private:
  platform::HeadlessBackend* m_backend = nullptr;
  bool m_expectRanOut = false;
};
