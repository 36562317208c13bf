// Linked into a test executable, this fails every test that leaves a descriptor open. Each socket
// worker holds one, so it also finds a worker that was left behind.

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DescriptorCheck : public testing::EmptyTestEventListener {
    static std::ptrdiff_t openDescriptors() {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    }

    void OnTestStart(const testing::TestInfo&) override { before_ = openDescriptors(); }
    void OnTestEnd(const testing::TestInfo&) override { EXPECT_EQ(openDescriptors(), before_); }

    std::ptrdiff_t before_ = 0;
};

[[maybe_unused]] const bool kIsInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DescriptorCheck);
    return true;
}();

} // namespace
