#pragma once
// Asynchronous HTTP on the frame loop: Send() starts a transfer, the HTTP system advances
// it every frame, and a routine waits for it with `co_await WaitForHttp(op)`.
//
//   auto op = Http::Send(HttpRequest::Get(url).SetHeader("Accept", "application/json"));
//   co_await WaitForHttp(op);
//   if (op->response().result == HttpResult::Success) Use(op->response().text);
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order set
    std::string body;
    int timeoutSeconds = 0;   // whole seconds; 0: no time-out
    int maxRedirects = 32;    // 0: a redirect answer is a transport error

    static HttpRequest Get(std::string url);
    // A later set of the same header (case-insensitive name) replaces the earlier value.
    HttpRequest& SetHeader(const std::string& name, const std::string& value);
    HttpRequest& SetTimeout(int seconds);
    HttpRequest& SetMaxRedirects(int redirects);
};

enum class HttpResult {
    InProgress,
    Success,
    ConnectionError,      // transport: DNS, refused, TLS, time-out, too many redirects, cut off
    ProtocolError,        // the server answered with an HTTP error status (>= 400)
    DataProcessingError,  // the body could not be taken (too large, aborted)
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long statusCode = 0;
    // The body as UTF-8 text (invalid sequences read as U+FFFD); kept for error statuses,
    // empty for transport failures.
    std::string text;
    std::string error;  // empty on success
};

class HttpOperation {
public:
    bool isDone() const { return response_.result != HttpResult::InProgress; }
    const HttpResponse& response() const { return response_; }
    const HttpRequest& request() const { return request_; }
    // Ends the transfer now with DataProcessingError "Request aborted".
    void Abort();

    // Used by the transport.
    explicit HttpOperation(HttpRequest r) : request_(std::move(r)) {}
    void Complete(HttpResponse r) { response_ = std::move(r); }
    bool abortRequested() const { return abortRequested_; }

private:
    HttpRequest request_;
    HttpResponse response_;
    bool abortRequested_ = false;
};

class Http {
public:
    // Starts the request; it advances while the frame loop runs (or Http::Poll is called).
    // Dropping every reference to the operation before it is done cancels the transfer.
    static std::shared_ptr<HttpOperation> Send(HttpRequest request);
    // Advances every transfer without blocking; the HTTP system calls it once a frame.
    static void Poll();
    // Advances transfers, blocking until none is in flight or `limit` has passed. Tests and
    // tools use it so that an answer the server has ready arrives in the same frame.
    static void Settle(std::chrono::milliseconds limit);
    // Polls unless this frame has been polled already; waiting routines call it so that
    // HTTP works even where no HTTP system runs.
    static void PollOncePerFrame();
    // Transfers still in flight.
    static int InFlight();
    // Ends every transfer in flight as aborted (at quit).
    static void AbortAll();
    // Requests started from now on trust only the certificate authorities in this PEM file (a
    // loopback TLS server in tests); empty: the system's, as at start.
    static void UseCertificateAuthorities(std::string pemFile);

    // Bodies larger than this are cut off and reported as DataProcessingError.
    static constexpr size_t kMaxBodyBytes = 1 << 20;
};

// A routine wait that ends when the operation is done.
inline WaitUntil WaitForHttp(std::shared_ptr<HttpOperation> op) {
    return WaitUntil([op = std::move(op)] {
        Http::PollOncePerFrame();
        return !op || op->isDone();
    });
}

}  // namespace engine
