/*
 * Passes requests to the installed client and brings each answer back to the world that asked. Get
 * wraps the caller's callback so that it is posted to that world's main-thread queue, whichever
 * thread the client answers on. Fetch builds on Get for routines: the answer fills a shared state,
 * and the waiting routine's predicate polls its done flag.
 */
#include "engine/Http.hpp"

#include <mutex>

#include "engine/Log.hpp"
#include "engine/World.hpp"

namespace engine {

namespace {
std::mutex gClientMutex;
std::shared_ptr<IHttpClient> gClient;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}
}  // namespace

std::string_view HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::Ok: return "ok";
        case HttpResult::RefusedAddress: return "refused address";
        case HttpResult::Timeout: return "timeout";
        case HttpResult::TooLarge: return "too large";
        case HttpResult::HttpError: return "http error";
        case HttpResult::TooManyRedirects: return "too many redirects";
        case HttpResult::Failed: return "failed";
    }
    // Reached only by a value outside the enumeration.
    return "failed";
}

// A 404 without error text reads "http error 404"; a status of 0 is left out.
std::string HttpResponse::Describe() const {
    std::string text(HttpResultName(result));
    if (status != 0) {
        text += ' ';
        text.append(std::to_string(status));
    }
    if (!error.empty()) {
        text += ": ";
        text.append(error);
    }
    return text;
}

void HttpFetch::await_suspend(Routine::Handle h) const noexcept {
    auto shared = state;
    // The predicate holds its own reference to the state, so it does not depend on this awaitable.
    h.promise().predicate = [shared] { return shared->done; };
    h.promise().Suspend(Routine::Wait::Until, h);
}

void Http::Install(std::shared_ptr<IHttpClient> client) {
    std::lock_guard lock(gClientMutex);
    gClient = std::move(client);
}

void Http::Uninstall() { Install(nullptr); }

bool Http::IsInstalled() {
    std::lock_guard lock(gClientMutex);
    return gClient != nullptr;
}

bool Http::IsFetchableAddress(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://", "file://"}) {
        if (StartsWith(url, scheme)) rest = url.substr(scheme.size());
    }
    if (rest.empty()) return false;
    // Unsigned matters: as negative chars, bytes above 0x7f would pass for control characters and
    // be refused.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void Http::Get(HttpRequest request, std::function<void(HttpResponse)> done) {
    // Taken now, on the caller's thread; a weak handle keeps a pending download from prolonging
    // the queue's life.
    std::weak_ptr<MainThreadQueue> queue = World::Current().mainThreadHandle();
    // The answer always comes back through the queue, also when it is known at once,
    // so a caller never sees its own callback run inside its call.
    auto deliver = [queue, done = std::move(done)](HttpResponse response) mutable {
        auto target = queue.lock();
        if (!target) return;
        target->Post([done = std::move(done), response = std::move(response)]() mutable { done(std::move(response)); });
    };
    if (!IsFetchableAddress(request.url)) {
        Log::Warning("download refused, not an address the game fetches: \"" + request.url.substr(0, 200) + "\"");
        deliver(HttpResponse{HttpResult::RefusedAddress, 0, {}, "refused address"});
        return;
    }
    std::shared_ptr<IHttpClient> client;
    {
        // Only the copy is made under the lock. The client runs outside it, so it may call Install
        // without deadlocking, and the copy keeps it alive if it is uninstalled meanwhile.
        std::lock_guard lock(gClientMutex);
        client = gClient;
    }
    if (!client) {
        deliver(HttpResponse{HttpResult::Failed, 0, {}, "no HTTP client installed"});
        return;
    }
    client->Get(std::move(request), std::move(deliver));
}

HttpFetch Http::Fetch(HttpRequest request) {
    auto state = std::make_shared<HttpFetchState>();
    Get(std::move(request), [state](HttpResponse response) {
        state->response = std::move(response);
        state->done = true;
    });
    return HttpFetch{state};
}

}  // namespace engine
