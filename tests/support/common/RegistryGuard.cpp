// Linked into every test executable of the layers from common up: each test runs inside its own
// registry snapshot, so modules it registers and hooks it installs are gone when the next begins.
#include "common/RegistrySnapshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RegistryGuard final : public ::testing::EmptyTestEventListener
{
    // Before the fixture is made and after it is gone, so its own registrations are covered too.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_snapshot = std::make_unique<CRegistrySnapshot>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_snapshot.reset(); }

    std::unique_ptr<CRegistrySnapshot> m_snapshot;
};

const bool g_guardInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegistryGuard);
    return true;
}();

} // namespace
