#pragma once

#include "FileStore.h"
#include "platform/Socket.h"

#include <mutex>
#include <thread>
#include <vector>

// The clients that come while every session is taken. Each gets the failure answer of its first
// request (the client shows it as for any refusal) and is let go; one that has not sent its whole
// request within kWaitMs is let go without one. A single thread waits for all of them at once, so
// clients that say nothing hold no thread, and up to `most` are answered at a time.
class CRefusals
{
public:
    static constexpr int kWaitMs = 5000;

    explicit CRefusals(int most);
    ~CRefusals();
    CRefusals(const CRefusals&) = delete;
    CRefusals& operator=(const CRefusals&) = delete;

    // Takes over a client's connection; false (the connection closes) when `most` are waiting.
    bool Take(CTcpSocket socket);

private:
    void Run();

    const int m_most;
    CFd m_wake; // an eventfd that tells the thread of new clients and of the end
    std::mutex m_mutex;
    std::vector<CTcpSocket> m_incoming;
    int m_waiting = 0; // taken and not yet let go
    bool m_stop = false;
    std::thread m_thread;
};
