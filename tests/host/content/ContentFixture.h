// A fresh engine per test with the content root on tests/fixtures/host_content and the test
// components registered; the previous content root comes back afterwards.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "ContentTestComponents.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"

namespace contenttest {

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(GULPAN_TEST_FIXTURES) / "host_content";
}

class ContentFixture : public ::testing::Test {
  protected:
    ContentFixture() : previousRoot_(host::Resources::ContentRoot()) {
        RegisterContentTestComponents();
        host::Resources::SetContentRoot(FixtureRoot());
        AwakeProbe::Seen().clear();
    }
    ~ContentFixture() override { host::Resources::SetContentRoot(previousRoot_); }

    host::Engine engine;

  private:
    std::filesystem::path previousRoot_;
};

}  // namespace contenttest
