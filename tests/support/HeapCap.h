#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

// Runs `work` in a child process whose memory may grow by at most `capBytes` while it runs, and
// hands back in `text` what `work` returned, for the test to check in its own process. Fails
// when the child went past the cap or ended any other way than by returning: a reader that
// asks for gigabytes is cut short there, never taking the machine's memory.
testing::AssertionResult RunUnderHeapCap(size_t capBytes, const std::function<QString()>& work,
                                         QString* text);

// Runs `work` in a child process that is killed once it has worked `seconds` of processor time, and
// hands back what it returned like RunUnderHeapCap: a reader that freezes fails its test instead of
// holding up the run. The limit counts work, not the time that passes, so that a loaded machine
// does not fail it; a child that waits without working is given up after five minutes.
testing::AssertionResult RunWithinProcessorSeconds(unsigned seconds, const std::function<QString()>& work,
                                                   QString* text);
