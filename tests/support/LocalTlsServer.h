/*
 * Serves canned HTTPS answers to a client under test, one connection at a time. The constructor
 * prepares the key, the certificate file and the listening socket before it starts the thread, so
 * the port and the file are ready as soon as it returns. The thread accepts a connection, reads
 * one request head, looks its path up and closes. Routes and counts are shared with the test under
 * one mutex, so routes can be added while the server runs.
 */
#pragma once
// An HTTPS server on 127.0.0.1 (a free port), on its own thread, for tests of what the client
// does over TLS. Its key and certificate (for the address 127.0.0.1) are made at start; the
// certificate is written to a PEM file the client can be told to trust
// (engine::Http::UseCertificateAuthorities). Each path answers with one fixed reply.
//
//   testsupport::LocalTlsServer tls;
//   tls.Route("/hop", "302 Found", {{"Location", tls.Url("/final")}});
//   tls.Route("/final", "200 OK", {}, "secure");
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class LocalTlsServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    LocalTlsServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = MakeCertificate(key_);
        ctx_ = SSL_CTX_new(TLS_server_method());
        if (!key_ || !cert_ || !ctx_ || SSL_CTX_use_certificate(ctx_, cert_) != 1 ||
            SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
            throw std::runtime_error("LocalTlsServer: no key or certificate");
        WriteCertificateFile();
        Listen();
        thread_ = std::thread([this] { Serve(); });
    }

    // The thread is joined first because Serve uses the listener and the TLS context until it
    // ends. The removal takes an error code so that a failure cannot throw out of the destructor.
    ~LocalTlsServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
        std::error_code ec;
        std::filesystem::remove(certificateFile_, ec);
    }

    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    // status is the status line's end, e.g. "302 Found".
    void Route(const std::string& path, std::string status, Headers headers, std::string body = "") {
        // A second call for the same path replaces the whole answer. The path must carry no query,
        // because Respond cuts the query off before the lookup: an entry for "/hop?x=1" would
        // never match.
        std::lock_guard lock(mutex_);
        routes_[path] = {std::move(status), std::move(headers), std::move(body)};
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    const std::string& certificateFile() const { return certificateFile_; }
    int RequestCount(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    struct Answer {
        std::string status = "404 Not Found";
        Headers headers;
        std::string body;
    };

    static X509* MakeCertificate(EVP_PKEY* key) {
        X509* cert = X509_new();
        if (!cert || !key) return cert;
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name and the signature is made with the certificate's
        // own key, so the client needs just this one certificate to trust the server.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients compare an IP address in the URL with the alternative name of type IP, and
        // CA:TRUE lets the certificate act as its own authority.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());
        return cert;
    }

    void WriteCertificateFile() {
        certificateFile_ = (std::filesystem::temp_directory_path() /
                            ("bw-tls-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)) +
                             ".pem"))
                               .string();
        FILE* file = std::fopen(certificateFile_.c_str(), "w");
        if (!file || PEM_write_X509(file, cert_) != 1) throw std::runtime_error("LocalTlsServer: cannot write the certificate");
        std::fclose(file);
    }

    void Listen() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("LocalTlsServer: cannot listen");
        port_ = ntohs(address.sin_port);
    }

    void Serve() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            // Waits at most 20 ms at a time, so an idle server notices stop_ soon; a blocking
            // accept would leave the destructor waiting in join.
            if (poll(&ready, 1, 20) <= 0) continue;
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            Respond(client);
            close(client);
        }
    }

    void Respond(int client) {
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, client);
        std::string request;
        if (SSL_accept(ssl) == 1) {
            char buffer[4096];
            // The head can arrive in several reads, so they are joined until the blank line. After
            // a failed handshake or an early close the blank line is missing, and the connection
            // ends with no reply and no count.
            while (request.find("\r\n\r\n") == std::string::npos) {
                int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
        }
        if (request.find("\r\n\r\n") != std::string::npos) {
            // For "GET /hop?x=1 HTTP/1.1" the first cut leaves "/hop?x=1 HTTP/1.1" and the second
            // leaves "/hop".
            std::string path = request.substr(request.find(' ') + 1);
            path = path.substr(0, path.find_first_of(" ?"));
            std::string reply = Reply(path);
            SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        // OpenSSL keeps its error queue per thread, and this thread goes on to the next
        // connection, so errors left by this one are dropped.
        ERR_clear_error();
    }

    std::string Reply(const std::string& path) {
        std::lock_guard lock(mutex_);
        // Counted before the lookup and before anything is sent: a path without a route counts
        // too, and a client that has its answer finds its request already in RequestCount.
        counts_[path] += 1;
        auto it = routes_.find(path);
        const Answer answer = it == routes_.end() ? Answer{} : it->second;
        std::string reply = "HTTP/1.1 " + answer.status + "\r\n";
        for (const auto& [name, value] : answer.headers) reply += name + ": " + value + "\r\n";
        reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        return reply;
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    std::string certificateFile_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> routes_;
    std::map<std::string, int> counts_;
};

}  // namespace testsupport
