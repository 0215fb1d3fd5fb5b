#pragma once
#include <memory>

#include "engine/Http.hpp"

namespace platform {

// libcurl on one worker thread (a multi handle, so slow answers do not hold
// up quick ones). Answers go back through the engine, which runs them on the
// main thread. Schemes https, http and file; redirects only to https or http.
class CurlHttpClient final : public engine::IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(engine::HttpRequest request, std::function<void(engine::HttpResponse)> done) override;

private:
    struct Worker;
    std::unique_ptr<Worker> mWorker;
};

}  // namespace platform
