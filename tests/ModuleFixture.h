// Loads the built tarvock module beside the test program through the
// stand-in host, exactly as the host would, and hands out instances.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "ProgramPaths.h"

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    module = standin::Module::Load(standin::DefaultModulePath(), error);
    ASSERT_NE(module, nullptr) << error;
  }
  void TearDown() override {
    EXPECT_TRUE(host.Faults().empty()) << (host.Faults().empty() ? "" : host.Faults().front());
  }

  std::unique_ptr<standin::Instance> NewInstance(uint32_t propertiesRef = 0x51) {
    return std::make_unique<standin::Instance>(host, module->Record(), propertiesRef);
  }

  standin::Host host;
  std::unique_ptr<standin::Module> module;
};
