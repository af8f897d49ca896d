// The HTTP transport: one libcurl multi handle advanced without blocking from the frame loop.
#include "engine/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/http/Utf8.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {

bool SameHeaderName(const std::string& a, const std::string& b) {
    // Sizes are compared first, as std::equal would otherwise read past a shorter b. The casts
    // matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// RFC 9110 token characters: header names and methods.
bool IsToken(const std::string& s) {
    static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || kExtra.find(c) != std::string_view::npos;
    });
}

// Schemes are case-insensitive ("HTTPS://" is TLS too).
bool IsHttps(const std::string& url) { return url.size() >= 6 && SameHeaderName(url.substr(0, 6), "https:"); }

// A value that could smuggle a second header or end the header block is refused.
bool IsSafeHeaderValue(const std::string& v) {
    return std::none_of(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Text from the network going into an error message: printable ASCII only, bounded.
std::string Printable(std::string_view raw, size_t limit = 200) {
    // Other bytes are dropped, not replaced, and the limit counts only kept characters. A status
    // line "HTTP/2 404 \r\n" loses its line end, then its trailing space, and becomes "HTTP/2
    // 404".
    std::string out;
    for (char c : raw) {
        if (out.size() >= limit) break;
        if (c >= 0x20 && c < 0x7f) out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

HttpResponse Failure(HttpResult result, std::string error, long status = 0) {
    HttpResponse r;
    r.result = result;
    r.statusCode = status;
    r.error = std::move(error);
    return r;
}

// One request in flight. curl holds raw pointers to this struct and its error buffer, so it lives
// on the heap behind a unique_ptr and must not move while the easy handle exists.
struct Transfer {
    std::shared_ptr<HttpOperation> op;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, since it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Runs inside curl_multi_perform, once per chunk. The size is tested before appending, so the body
// never grows past the limit.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > Http::kMaxBodyBytes) {
        // Returning short makes curl end the transfer; nothing beyond the limit is held.
        t->tooLarge = true;
        t->body.clear();
        t->body.shrink_to_fit();
        return 0;
    }
    t->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // curl passes one header line at a time without a terminating zero, so the length has to come
    // from n.
    std::string_view line(data, n);
    // Each redirect or interim answer starts a new status line; the last one counts.
    if (line.starts_with("HTTP/")) t->statusLine = Printable(line);
    return n;
}

// Owns the multi handle and all transfers. Start adds a transfer, Poll moves them all forward, and
// a transfer leaves through Finish when curl reports it done or through DropUnwanted when its
// operation is no longer wanted.
class Client {
public:
    static Client& Get() {
        static Client client;
        return client;
    }

    // A failure here completes the operation at once, so the caller can get one that is done
    // before any poll. Adding the handle sends nothing yet; the next Poll does the first work.
    void Start(const std::shared_ptr<HttpOperation>& op) {
        auto t = std::make_unique<Transfer>();
        t->op = op;
        std::string problem = Configure(*t, op->request());
        if (!problem.empty()) {
            op->Complete(Failure(HttpResult::ConnectionError, problem));
            return;
        }
        if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
            op->Complete(Failure(HttpResult::ConnectionError, "Could not start the request"));
            return;
        }
        // Moving the unique_ptr leaves the Transfer at the address that Configure gave to curl.
        transfers_.push_back(std::move(t));
    }

    void Poll() {
        // Noted even when nothing is in flight, so later PollOncePerFrame calls in this frame
        // return straight away.
        lastPolledFrame_ = Time::frameCount;
        // Dropping comes first, so that aborted or abandoned requests get no further network work.
        DropUnwanted();
        if (transfers_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        CollectFinished();
    }

    // Polls at least once, even with a zero limit, and returns when nothing is left or time is up.
    // This blocks the caller, unlike Poll.
    void Settle(std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Poll();
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (transfers_.empty() || left.count() <= 0) return;
            // Wakes early on network activity. With 120 ms left and a silent network the waits are
            // at most 50, 50 and 20 ms.
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
        }
    }

    bool polledThisFrame() const { return lastPolledFrame_ == Time::frameCount; }
    void setCertificateAuthorities(std::string pemFile) { certificateAuthorities_ = std::move(pemFile); }
    int inFlight() const { return static_cast<int>(transfers_.size()); }

    void AbortAll() {
        // Abort completes each operation and marks it; the drop that follows then removes the
        // transfers now instead of at the next poll.
        for (auto& t : transfers_) t->op->Abort();
        DropUnwanted();
    }

private:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~Client() {
        // Each easy handle must leave the multi handle before it is cleaned up, and the multi
        // handle itself goes last.
        for (auto& t : transfers_) curl_multi_remove_handle(multi_, t->easy);
        transfers_.clear();
        curl_multi_cleanup(multi_);
    }

    // Returns a refusal text, or empty when the transfer is ready to go.
    std::string Configure(Transfer& t, const HttpRequest& req) {
        // The method is written into the request line as it stands, so anything but a plain token
        // is refused before a handle is made.
        if (!IsToken(req.method)) return "Invalid request method";
        t.easy = curl_easy_init();
        if (!t.easy) return "Could not create the request";
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
        // Lets CollectFinished get from curl's handle back to this transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // curl may be built with further schemes, such as file; a request for one of those fails.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A request begun over TLS never continues in the clear: a redirect to http would hand
        // it, and its answer, to anyone on the path.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(req.url) ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 asks that the certificate be made out to the host in the URL; the line before checks
        // that its chain leads to a known authority.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Read once per request, so a change affects only requests started later. When empty,
        // curl's default authorities apply.
        if (!certificateAuthorities_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, certificateAuthorities_.c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // A declared length over the limit is refused before any of the body is read.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Http::kMaxBodyBytes));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        // A negative count would mean no limit to curl, so it is raised to 0, where the first
        // redirect fails the transfer.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, req.maxRedirects)));
        // Covers the whole transfer, not just connecting. Zero or less leaves curl's default,
        // which is no limit.
        if (req.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(req.timeoutSeconds));
        SetMethod(e, req);
        return SetHeaders(t, req);
    }

    static void SetMethod(CURL* e, const HttpRequest& req) {
        if (req.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            return;
        }
        if (req.method == "HEAD") {
            // Tells curl not to wait for a body, which an answer to HEAD never carries even if it
            // declares a length.
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            return;
        }
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        if (!req.body.empty()) {
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes at the
            // call. Without it curl would measure the text itself and stop at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
        }
    }

    static std::string SetHeaders(Transfer& t, const HttpRequest& req) {
        for (const auto& [name, value] : req.headers) {
            // On a refusal, the headers added so far are freed with the Transfer.
            if (!IsToken(name) || !IsSafeHeaderValue(value)) return "Invalid request header";
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // On failure the append returns null and leaves the old list as it was, so t.headers
            // is replaced only after the check and its entries are not lost.
            curl_slist* grown = curl_slist_append(t.headers, line.c_str());
            if (!grown) return "Could not set a request header";
            t.headers = grown;
        }
        // curl keeps the pointer without copying the list, which is why the Transfer owns it.
        if (t.headers) curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        return {};
    }

    // Transfers whose operation was aborted, or that nobody holds any more, end here.
    void DropUnwanted() {
        std::erase_if(transfers_, [this](const std::unique_ptr<Transfer>& t) {
            // The transfer itself holds one reference, so a count of 1 means the caller has let
            // go. A request whose handle is thrown away therefore ends at the next poll.
            if (!t->op->abortRequested() && t->op.use_count() > 1) return false;
            // Must come before the erase, whose destructor cleans up the easy handle.
            curl_multi_remove_handle(multi_, t->easy);
            return true;
        });
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // The message is no longer valid once its handle is removed, so the result is copied
            // out first.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi_, msg->easy_handle);
            Finish(t, code);
        }
    }

    void Finish(Transfer* t, CURLcode code) {
        // The pointer is only compared until it is found in the list, so an unknown one is never
        // followed.
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [t](const auto& p) { return p.get() == t; });
        if (it == transfers_.end()) return;
        // An operation that is already done, for instance through Abort, keeps the response it
        // has.
        if (!t->op->isDone()) t->op->Complete(Outcome(*t, code));
        transfers_.erase(it);
    }

    static HttpResponse Outcome(Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Tested before the general error: a body cut short by OnBody reaches this point as a
        // write error, and only the flag tells the real cause.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return Failure(HttpResult::DataProcessingError, "Response body larger than 1 MiB", status);
        if (code != CURLE_OK) {
            // The buffer usually has more detail than the code's fixed text, but curl may leave it
            // empty.
            std::string detail = t.errorBuffer[0] ? Printable(t.errorBuffer) : curl_easy_strerror(code);
            return Failure(HttpResult::ConnectionError, detail, status);
        }
        HttpResponse r;
        r.statusCode = status;
        // Filled in for error statuses too, so a caller can read the server's explanation of a
        // 404.
        r.text = utf8::ToValid(t.body);
        if (status >= 400) {
            r.result = HttpResult::ProtocolError;
            r.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
        } else {
            r.result = HttpResult::Success;
        }
        return r;
    }

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::string certificateAuthorities_;
    // Frame counts start at 0, so -1 lets the first frame poll.
    int64_t lastPolledFrame_ = -1;
};

}  // namespace

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest& HttpRequest::SetHeader(const std::string& name, const std::string& value) {
    // Names match whatever their case, and the first spelling stays: setting "Accept" and then
    // "accept" leaves one "Accept" entry with the second value. Validity is checked only when the
    // request starts.
    auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return SameHeaderName(h.first, name); });
    if (it != headers.end())
        it->second = value;
    else
        headers.emplace_back(name, value);
    return *this;
}

HttpRequest& HttpRequest::SetTimeout(int seconds) {
    timeoutSeconds = seconds;
    return *this;
}

HttpRequest& HttpRequest::SetMaxRedirects(int redirects) {
    maxRedirects = redirects;
    return *this;
}

void HttpOperation::Abort() {
    // The flag makes the next DropUnwanted remove the transfer. A finished operation keeps its
    // response and is only marked.
    abortRequested_ = true;
    if (!isDone()) Complete(Failure(HttpResult::DataProcessingError, "Request aborted"));
}

// The caller must hold on to the returned operation for as long as it wants the answer.
std::shared_ptr<HttpOperation> Http::Send(HttpRequest request) {
    auto op = std::make_shared<HttpOperation>(std::move(request));
    Client::Get().Start(op);
    return op;
}

void Http::Poll() { Client::Get().Poll(); }

void Http::Settle(std::chrono::milliseconds limit) { Client::Get().Settle(limit); }

void Http::PollOncePerFrame() {
    // Lets several waiters call this in one frame while only the first does the work. A direct
    // Poll or Settle counts as well.
    if (!Client::Get().polledThisFrame()) Client::Get().Poll();
}

int Http::InFlight() { return Client::Get().inFlight(); }

void Http::AbortAll() { Client::Get().AbortAll(); }

void Http::UseCertificateAuthorities(std::string pemFile) { Client::Get().setCertificateAuthorities(std::move(pemFile)); }

}  // namespace engine
