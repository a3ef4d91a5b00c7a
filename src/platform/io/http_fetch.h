// Stands in for the download of the web control: one GET of an http(s) address, made on a worker thread so that
// the loop never waits on the network, bounded in time and in size; the answer is handed back on the loop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/loop.h"

namespace plat {

struct HttpAnswer {
    long Status = 0;   // the HTTP status of the last answer; 0 when none came (no connection, time-out)
    std::string Body;  // the first MaxBytes of the body
    std::string Error; // why no answer came
};

class HttpFetcher {
public:
    struct Limits {
        long long TimeoutMs = 15000;       // the whole transfer, redirections included
        long long ConnectTimeoutMs = 8000; // the connection alone
        std::size_t MaxBytes = 256 * 1024; // of the body; the rest is not read
    };
    explicit HttpFetcher(Loop& loop) : HttpFetcher(loop, Limits{}) {}
    HttpFetcher(Loop& loop, Limits limits);
    ~HttpFetcher(); // stops a running transfer at once
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // Starts the GET (only http and https, also for redirections); `done` runs from a later pump of the loop,
    // never inside this call.
    void Fetch(const std::string& url, std::function<void(HttpAnswer)> done);
    // Transfers started and not yet handed back.
    std::size_t Pending() const { return callbacks_.size(); }

private:
    struct Request {
        std::uint64_t id;
        std::string url;
    };
    void Work();
    HttpAnswer Get(const std::string& url);
    void Deliver();
    // Runs the callback of transfer `id` once, if it is still waiting.
    void HandBack(std::uint64_t id, HttpAnswer answer);

    Loop& loop_;
    Limits limits_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    Loop::Id watch_ = 0;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<void(HttpAnswer)>> callbacks_; // loop thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    std::deque<std::pair<std::uint64_t, HttpAnswer>> answers_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

} // namespace plat
