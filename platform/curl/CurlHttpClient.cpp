/*
 * Fetches documents in the background: a request is queued under a mutex, and one worker thread
 * takes it over, drives it beside the others through a curl multi handle and hands the outcome to
 * its callback. The queue and the stop flag are what the threads share; running transfers belong
 * to the worker alone. Callbacks run on the worker thread, and requests unfinished at shutdown are
 * dropped without one.
 */
#include "platform/curl/CurlHttpClient.hpp"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Log.hpp"

namespace platform {

namespace {

// Has to stay at one address while it runs, because curl keeps pointers to it and to its error
// buffer; hence the unique_ptr around it. It does not free easy itself, Run does.
struct Transfer {
    engine::HttpRequest request;
    std::function<void(engine::HttpResponse)> done;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Taking fewer bytes than offered makes curl stop with a write error, so tooLarge records the real
// reason. With a limit of 10 and 8 bytes held, 2 more are accepted and 3 are not.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->request.maxBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, bytes);
    return bytes;
}

// Needs the easy handle alive, so it runs before the cleanup. Size comes first because an abort by
// Write arrives as a plain write error. A file has no status and leaves 0, which passes as Ok; the
// body is handed over only then.
engine::HttpResponse Finish(Transfer& t, CURLcode code) {
    engine::HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.result = engine::HttpResult::TooLarge;
        r.error = "more than " + std::to_string(t.request.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.result = engine::HttpResult::Timeout;
        r.error = t.error[0] ? t.error : "timed out";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        r.result = engine::HttpResult::TooManyRedirects;
        r.error = "more than " + std::to_string(t.request.maxRedirects) + " redirects";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        r.result = engine::HttpResult::RefusedAddress;
        r.error = t.error[0] ? t.error : "scheme not allowed";
    } else if (code != CURLE_OK) {
        r.result = engine::HttpResult::Failed;
        r.error = t.error[0] ? std::string(t.error) : curl_easy_strerror(code);
    } else if (r.status >= 300) {
        // A 404 is a success to curl; a redirect left unfollowed is no document either.
        r.result = engine::HttpResult::HttpError;
        r.error = "status " + std::to_string(r.status);
    } else {
        r.result = engine::HttpResult::Ok;
        r.body = std::move(t.body);
    }
    return r;
}

}  // namespace

// mutex guards incoming alone.
struct CurlHttpClient::Worker {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
    std::thread thread;

    // The thread starts last because Run uses multi at once.
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }
    // stop is set before the wakeup, or the thread could wake, find it false and sleep again. The
    // join comes before the cleanup, as Run still takes its handles out of multi.
    ~Worker() {
        stop = true;
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Add(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    // curl copies the address text but keeps the pointers to t: one reaches Write, the other comes
    // back in Run when the transfer ends.
    static void Configure(Transfer& t) {
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        // Keeps curl from using signals for timeouts, which do not go with threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A web server may move a document to another web address, never to a local file.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // With no redirects allowed, a 302 arrives as an ordinary answer, and Finish reports it as
        // HttpError instead of TooManyRedirects.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.request.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(t.request.maxRedirects));
        // 2.5 seconds become 2500; curl reads 0 as no limit on the whole transfer.
        const long ms = static_cast<long>(t.request.timeoutSeconds * 1000.0);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
        // Stops a transfer whose announced size is too large; Write catches those that announce
        // none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Doranik");
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    }

    // Each round adopts new requests, lets curl work, delivers what has finished and sleeps, at
    // most a second while transfers run and a minute when idle.
    void Run() {
        std::vector<std::unique_ptr<Transfer>> active;
        while (!stop) {
            {
                std::lock_guard lock(mutex);
                while (!incoming.empty()) {
                    auto t = std::move(incoming.front());
                    incoming.pop_front();
                    t->easy = curl_easy_init();
                    if (!t->easy) {
                        t->done(engine::HttpResponse{engine::HttpResult::Failed, 0, {}, "curl_easy_init failed"});
                        continue;
                    }
                    Configure(*t);
                    curl_multi_add_handle(multi, t->easy);
                    active.push_back(std::move(t));
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Copied now because msg does not survive taking the handle out of multi.
                const CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                engine::HttpResponse response = Finish(*t, code);
                curl_easy_cleanup(t->easy);
                t->easy = nullptr;
                t->done(std::move(response));
                // Destroys the transfer, so it has to come last.
                std::erase_if(active, [&](const auto& a) { return a.get() == t; });
            }
            // Sleeps until a socket is ready or a new request arrives; idle, it costs nothing.
            curl_multi_poll(multi, nullptr, 0, active.empty() ? 60000 : 1000, nullptr);
        }
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        std::lock_guard lock(mutex);
        incoming.clear();
    }
};

CurlHttpClient::CurlHttpClient() : mWorker(std::make_unique<Worker>()) {}
// Defined here because the unique_ptr needs the complete Worker; it waits for the thread to end.
CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::Get(engine::HttpRequest request, std::function<void(engine::HttpResponse)> done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    mWorker->Add(std::move(t));
}

}  // namespace platform
