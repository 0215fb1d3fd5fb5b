#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"

namespace engine {

// One GET. Every request has a time limit, a size limit and a bounded number
// of redirects; only https, http and file addresses are fetched.
struct HttpRequest {
    std::string url;
    double timeoutSeconds = 10.0;
    std::size_t maxBytes = std::size_t{1} << 20;
    int maxRedirects = 5;
};

enum class HttpResult {
    Ok,
    RefusedAddress,    // not https, http or file, or not an address at all
    Timeout,
    TooLarge,          // the body passed maxBytes
    HttpError,         // the server answered with a status of 400 or above
    TooManyRedirects,
    Failed,            // no connection, no such file, no client installed ...
};
std::string_view HttpResultName(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::Failed;
    long status = 0;   // the HTTP status; 0 for files
    std::string body;  // text or the bytes of a picture
    std::string error; // what went wrong, for the log
    bool ok() const { return result == HttpResult::Ok; }
    // "<result> <status>: <error>" for a log line.
    std::string Describe() const;
};

// The platform's fetcher. Get may call done on any thread, once.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual void Get(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

// The state of one fetch, shared by the waiting routine and the answer.
struct HttpFetchState {
    bool done = false;
    HttpResponse response;
};

// co_await Http::Fetch(request) inside a routine: resumes on the main thread
// with the response, at the frame after the answer arrived.
struct HttpFetch {
    std::shared_ptr<HttpFetchState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(Routine::Handle h) const noexcept;
    HttpResponse await_resume() const { return state->response; }
};

class Http {
public:
    static void Install(std::shared_ptr<IHttpClient> client);
    static void Uninstall();
    static bool IsInstalled();

    // Starts a fetch; done runs on the main thread of the current world (never
    // inside this call). A world that is gone by then drops the answer.
    static void Get(HttpRequest request, std::function<void(HttpResponse)> done);
    static HttpFetch Fetch(HttpRequest request);

    // https://, http:// or file:// followed by something, with no control
    // characters or spaces.
    static bool IsFetchableAddress(std::string_view url);
};

}  // namespace engine
