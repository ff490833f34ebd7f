#include "platform/WorkerThread.h"
#include "support/FileServerPeer.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// How a job ends, and what its owner hears.
struct EndCase
{
    const char* name;
    std::function<void()> body;
    bool ok;
    QString failure;
};

TEST(WorkerThread, AJobThatThrowsEndsAsAFailureWithWhatItThrew)
{
    const EndCase cases[] = {
        {"returns", [] {}, true, QString()},
        {"std::exception", [] { throw std::runtime_error("disk full"); }, false,
         QStringLiteral("后台任务出错：disk full")},
        {"anything else", [] { throw 42; }, false, QStringLiteral("后台任务出错：未知错误")},
    };
    for (const EndCase& c : cases) {
        CWorkerThread worker;
        QSignalSpy ended(&worker, &CWorkerThread::finished);
        ASSERT_TRUE(worker.Start([&c](const std::atomic_bool&) { c.body(); })) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; })) << c.name;
        EXPECT_EQ(ended.at(0).at(0).toBool(), c.ok) << c.name;
        EXPECT_EQ(worker.Failure(), c.failure) << c.name;
        EXPECT_FALSE(worker.IsRunning()) << c.name;
    }
}

TEST(WorkerThread, TheEventLoopRunsWhileTheJobDoesAndACancelEndsIt)
{
    CWorkerThread worker;
    QSignalSpy ended(&worker, &CWorkerThread::finished);
    std::atomic_bool started{false};
    ASSERT_TRUE(worker.Start([&](const std::atomic_bool& cancel) {
        started = true;
        while (!cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
    EXPECT_FALSE(worker.Start([](const std::atomic_bool&) {})); // one job at a time
    // the GUI thread goes on handling its events meanwhile
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(WaitUntil([&] { return ticked && started.load(); }));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(ended.count(), 0);

    worker.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    EXPECT_TRUE(worker.Start([](const std::atomic_bool&) {})); // free again
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 2; }));
}

// The latest job wins: a running one is cancelled, a waiting one replaced, and only the end of
// the one that ran last is reported; Cancel drops a job still waiting.
TEST(WorkerThread, RestartRunsOnlyTheLatestJobAfterTheRunningOneHasEnded)
{
    CWorkerThread worker;
    QSignalSpy ended(&worker, &CWorkerThread::finished);
    std::atomic_bool firstStopped{false};
    std::atomic_int ran{0};
    worker.Restart([&](const std::atomic_bool& cancel) {
        while (!cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        firstStopped = true;
    });
    worker.Restart([&](const std::atomic_bool&) { ran = 2; });
    worker.Restart([&](const std::atomic_bool&) { ran = 3; });
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(firstStopped.load());
    EXPECT_EQ(ran.load(), 3);
    EXPECT_FALSE(worker.IsRunning());

    worker.Restart([](const std::atomic_bool& cancel) {
        while (!cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    worker.Restart([&](const std::atomic_bool&) { ran = 4; });
    worker.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 2; }));
    EXPECT_EQ(ran.load(), 3);
    EXPECT_FALSE(worker.IsRunning());
}

// A window waiting for a short fetch: the event loop runs on while it waits; the wait ends with
// the job, when the time is up (the job still running) or when the worker goes away.
TEST(WorkerThread, WaitFinishedEndsWithTheJobTheTimeOrTheWorker)
{
    const auto untilCancelled = [](const std::atomic_bool& cancel) {
        while (!cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    {
        CWorkerThread worker;
        EXPECT_TRUE(worker.WaitFinished(10)); // nothing running
        std::atomic_bool go{false};
        ASSERT_TRUE(worker.Start([&](const std::atomic_bool&) {
            while (!go.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }));
        bool ticked = false;
        QTimer::singleShot(0, [&] {
            ticked = true;
            go = true;
        });
        EXPECT_TRUE(worker.WaitFinished(60000));
        EXPECT_TRUE(ticked);
        EXPECT_FALSE(worker.IsRunning());
    }
    {
        CWorkerThread worker;
        ASSERT_TRUE(worker.Start(untilCancelled));
        EXPECT_FALSE(worker.WaitFinished(50));
        EXPECT_TRUE(worker.IsRunning());
        worker.Stop();
    }
    {
        auto* worker = new CWorkerThread;
        ASSERT_TRUE(worker->Start(untilCancelled));
        QTimer::singleShot(0, [worker] { delete worker; });
        EXPECT_FALSE(worker->WaitFinished(60000));
    }
}

} // namespace
