#pragma once
// A scripted HTTP server on 127.0.0.1 (a free port) running on its own threads, for tests
// that must never reach the internet. Routes are matched by path (the query is ignored);
// each answer can be delayed, trickled, cut short, replaced by raw bytes or withheld.
//
//   testsupport::LocalHttpServer server;
//   server.Route("/json/", testsupport::Reply::Json(R"({"city":"上海"})"));
//   server.RouteSequence("/geoip", {testsupport::Reply::Status(500), testsupport::Reply::Json("{}")});
//   server.RouteBy("/json/", [](const testsupport::ReceivedRequest& r) { return ...; });
//   auto url = server.Url("/json/?lang=zh-CN");
//
// Plain POSIX sockets: the packaged cpp-httplib is a compiled library the test program does
// not link, and raw sockets also allow answers no HTTP library would send (garbage, a
// body shorter than its declared length).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

// One scripted answer.
struct Reply {
    enum class Kind {
        Normal,     // status line, headers, the whole body
        Truncated,  // declares `declaredLength` bytes, sends the body, then closes
        Raw,        // `body` sent as it is, no HTTP framing, then closes
        Close,      // closes the connection without answering
    };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};    // before anything is sent
    std::chrono::milliseconds trickle{0};  // pause after each body chunk
    size_t trickleChunk = 1;
    size_t declaredLength = 0;

    static Reply Json(std::string body, int status = 200) {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static Reply Status(int status, std::string body = "") { return Json(std::move(body), status); }
    static Reply Text(std::string body) {
        Reply r = Json(std::move(body));
        r.contentType = "text/plain";
        return r;
    }
    static Reply Redirect(std::string location, int status = 302) {
        Reply r = Status(status);
        r.headers.emplace_back("Location", std::move(location));
        return r;
    }
    static Reply Raw(std::string bytes) {
        Reply r;
        r.kind = Kind::Raw;
        r.body = std::move(bytes);
        return r;
    }
    static Reply Close() {
        Reply r;
        r.kind = Kind::Close;
        return r;
    }
    static Reply Truncated(std::string body, size_t declaredLength) {
        Reply r = Json(std::move(body));
        r.kind = Kind::Truncated;
        r.declaredLength = declaredLength;
        return r;
    }
    Reply& After(std::chrono::milliseconds d) {
        delay = d;
        return *this;
    }
    Reply& Trickle(std::chrono::milliseconds pause, size_t chunk = 1) {
        trickle = pause;
        trickleChunk = std::max<size_t>(1, chunk);
        return *this;
    }
};

// A request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string query;   // without the "?"
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received

    // The value of the first header of that name (case-free), or empty.
    std::string Header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (Lower(k) == Lower(name)) return v;
        return {};
    }
    bool HasHeader(const std::string& name) const {
        return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return Lower(h.first) == Lower(name); });
    }
    static std::string Lower(std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

class LocalHttpServer {
public:
    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) throw std::runtime_error("LocalHttpServer: no socket");
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // the system picks a free port
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 64) != 0) {
            ::close(listener_);
            throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
        }
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& t : connections) t.join();
        ::close(listener_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT": a service base address pointing here.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& pathAndQuery) const { return base() + pathAndQuery; }

    // Every request for the path gets this answer.
    void Route(const std::string& path, Reply reply) { RouteSequence(path, {std::move(reply)}); }
    // Successive requests for the path get these answers in order; the last one repeats.
    void RouteSequence(const std::string& path, std::vector<Reply> replies) {
        std::lock_guard lock(mutex_);
        routes_[path] = {std::move(replies), 0, nullptr};
    }
    // The answer is chosen per request (by its query or headers); runs on a server thread.
    void RouteBy(const std::string& path, std::function<Reply(const ReceivedRequest&)> choose) {
        std::lock_guard lock(mutex_);
        routes_[path] = {{}, 0, std::move(choose)};
    }

    std::vector<ReceivedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int RequestCount(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                              [&](const ReceivedRequest& r) { return r.path == path; }));
    }
    // The last request for the path; fails the caller's expectations when there was none.
    ReceivedRequest LastRequest(const std::string& path) const {
        std::lock_guard lock(mutex_);
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
            if (it->path == path) return *it;
        return {};
    }

private:
    struct RouteState {
        std::vector<Reply> replies;
        size_t next = 0;
        std::function<Reply(const ReceivedRequest&)> choose;
    };

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    // Sleeps, waking early when the server stops; false when it stopped.
    bool Pause(std::chrono::milliseconds d) {
        std::unique_lock lock(mutex_);
        return !wake_.wait_for(lock, d, [this] { return stopping_; });
    }

    void AcceptLoop() {
        while (!stopping()) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // A client that stops reading must not hold the server's threads forever.
            timeval limit{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    // Reads up to the end of the request head; false on a closed or silent connection.
    bool ReadHead(int fd, std::string& head) {
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (stopping() || head.size() > 64 * 1024) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            head.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    static ReceivedRequest ParseHead(const std::string& head) {
        ReceivedRequest r;
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t sp1 = first.find(' ');
        size_t sp2 = first.find(' ', sp1 + 1);
        r.method = first.substr(0, sp1);
        r.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = r.target.find('?');
        r.path = r.target.substr(0, q);
        if (q != std::string::npos) r.query = r.target.substr(q + 1);
        size_t pos = lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos || end == pos) break;
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t v = line.find_first_not_of(' ', colon + 1);
                r.headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
            }
            pos = end + 2;
        }
        return r;
    }

    Reply Choose(const ReceivedRequest& request) {
        std::function<Reply(const ReceivedRequest&)> choose;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            auto it = routes_.find(request.path);
            if (it == routes_.end() || (!it->second.choose && it->second.replies.empty()))
                return Reply::Status(404, "not found");
            RouteState& route = it->second;
            if (!route.choose) return route.replies[std::min(route.next++, route.replies.size() - 1)];
            choose = route.choose;
        }
        return choose(request);  // unlocked: the chooser may look at the server
    }

    static bool SendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    static std::string Head(const Reply& r) {
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
        head += "Content-Type: " + r.contentType + "\r\n";
        size_t length = r.kind == Reply::Kind::Truncated ? r.declaredLength : r.body.size();
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
        return head + "Connection: close\r\n\r\n";
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 400: return "Bad Request";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 429: return "Too Many Requests";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    void SendBody(int fd, const Reply& r) {
        if (r.trickle.count() == 0) {
            SendAll(fd, r.body);
            return;
        }
        std::string_view rest = r.body;
        while (!rest.empty()) {
            size_t n = std::min(r.trickleChunk, rest.size());
            if (!SendAll(fd, rest.substr(0, n)) || !Pause(r.trickle)) return;
            rest.remove_prefix(n);
        }
    }

    void Serve(int fd) {
        std::string head;
        if (!ReadHead(fd, head)) return;
        Reply reply = Choose(ParseHead(head));
        if (reply.delay.count() > 0 && !Pause(reply.delay)) return;
        switch (reply.kind) {
            case Reply::Kind::Close: return;
            case Reply::Kind::Raw: SendAll(fd, reply.body); return;
            case Reply::Kind::Normal:
            case Reply::Kind::Truncated:
                if (SendAll(fd, Head(reply))) SendBody(fd, reply);
                return;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::map<std::string, RouteState> routes_;
    std::vector<ReceivedRequest> requests_;
};

}  // namespace testsupport
