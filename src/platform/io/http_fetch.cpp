/*
 * Runs downloads one after another on a worker thread and hands the answers back on the loop.
 * Fetch stores the callback under a new id and queues the request; Work takes it, runs Get, queues
 * the answer and writes a byte to a pipe the loop watches. That wakes Deliver, which passes the
 * answers to HandBack. The mutex guards both queues; the callback map has no lock and must stay on
 * the loop's thread.
 */
#include "platform/io/http_fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>

namespace plat {

namespace {

std::once_flag gCurlInit;

struct Transfer {
    std::string* body;
    std::size_t max;
    const std::atomic<bool>* stop;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // With a limit of 100, 90 bytes held and 20 arriving, room is 10: ten bytes are appended and 0
    // is returned, which curl takes as a write error. A chunk that just fits returns its full size
    // and the transfer goes on.
    const std::size_t room = t->max - std::min(t->max, t->body->size());
    t->body->append(data, std::min(n, room));
    // Past the limit the transfer stops here: what came is all the panel keeps.
    return n <= room ? n : 0;
}

// A non-zero result makes curl abort, which is how the destructor's stop_ reaches a transfer
// already running.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

} // namespace

HttpFetcher::HttpFetcher(Loop& loop, Limits limits) : loop_(loop), limits_(limits) {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    int fds[2];
    // Neither end may block: Deliver reads until the pipe is empty, and the worker must not hang
    // on a full one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        watch_ = loop_.WatchFd(wakeRead_, POLLIN, [this](short) { Deliver(); });
    }
    // Started last, so that the pipe ends are set before the worker can use them.
    worker_ = std::thread([this] { Work(); });
}

HttpFetcher::~HttpFetcher() {
    {
        // Set under the mutex although it is atomic: otherwise the worker could test the
        // condition, miss the notification and sleep on, and join would never return.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The worker may still write to the pipe, so it must end before the descriptors are closed.
    worker_.join();
    if (watch_) loop_.Unwatch(watch_);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void HttpFetcher::Fetch(const std::string& url, std::function<void(HttpAnswer)> done) {
    const std::uint64_t id = nextId_++;
    callbacks_[id] = std::move(done);
    if (wakeWrite_ < 0) { // no way back to the loop: the transfer is not even started
        HttpAnswer none;
        none.Error = "no wake-up pipe";
        loop_.Post([this, id, none] { HandBack(id, none); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(Request{id, url});
    }
    wake_.notify_one();
}

void HttpFetcher::Work() {
    for (;;) {
        Request r;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
            if (stop_) return;
            r = std::move(requests_.front());
            requests_.pop_front();
        }
        // Runs without the mutex, so Fetch can queue more requests during a transfer.
        HttpAnswer a = Get(r.url);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answers_.emplace_back(r.id, std::move(a));
        }
        const char b = 1;
        (void)!::write(wakeWrite_, &b, 1); // a full pipe already holds a wake-up
    }
}

HttpAnswer HttpFetcher::Get(const std::string& url) {
    HttpAnswer a;
    CURL* h = curl_easy_init();
    if (!h) {
        a.Error = "cannot start a transfer";
        return a;
    }
    Transfer t{&a.Body, limits_.MaxBytes, &stop_};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.TimeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // the worker must never take the program's signals
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "qmrox");
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);
    // A body cut at the limit is still the page's answer.
    const bool cut = rc == CURLE_WRITE_ERROR && a.Body.size() >= limits_.MaxBytes;
    // A time-out after the headers still ends with Status 0, even though part of the body may be
    // in Body.
    if (rc == CURLE_OK || (cut && status != 0)) {
        a.Status = status;
    } else {
        a.Status = 0;
        a.Error = error[0] ? error : curl_easy_strerror(rc);
    }
    return a;
}

void HttpFetcher::Deliver() {
    char buf[64];
    while (::read(wakeRead_, buf, sizeof buf) > 0) {
    }
    std::deque<std::pair<std::uint64_t, HttpAnswer>> ready;
    {
        // The swap keeps the lock short and lets callbacks run without it; a callback that calls
        // Fetch would otherwise lock the mutex twice.
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(answers_);
    }
    for (auto& [id, answer] : ready)
        HandBack(id, std::move(answer));
}

void HttpFetcher::HandBack(std::uint64_t id, HttpAnswer answer) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    auto cb = std::move(it->second);
    // Erased before the call, so Pending no longer counts this transfer while its callback runs.
    callbacks_.erase(it);
    cb(std::move(answer));
}

} // namespace plat
