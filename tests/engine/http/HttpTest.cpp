/*
 * Runs the HTTP client against small servers on the local machine. A test sets up routes, sends a
 * request through Http::Send, lets Http::Settle drive the transport until the answer is in, then
 * checks the response and often what the server recorded. The fixture gives each test its own
 * server, but Http is used through static calls, so the in-flight count and the certificate
 * setting carry over between tests. The last tests await the operation from a routine in the frame
 * loop instead, once with HttpSystem and once without it.
 */
#include "engine/http/Http.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/http/HttpSystem.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResult;
using testsupport::LocalHttpServer;
using testsupport::Reply;

// Sends and drives the transport until the answer is in (the server runs on its threads).
const engine::HttpResponse& Fetch(std::shared_ptr<engine::HttpOperation>& op) {
    Http::Settle(std::chrono::seconds(10));
    // The reference points into the operation, so it is good only while the caller keeps op.
    return op->response();
}

// Returns a copy, because op is dropped when this function ends and a reference from Fetch would
// not outlive it.
engine::HttpResponse FetchUrl(HttpRequest request) {
    auto op = Http::Send(std::move(request));
    return Fetch(op);
}

TEST(HttpRequestTest, LaterHeaderReplacesEarlierOneInPlace) {
    auto r = HttpRequest::Get("http://x/");
    // Names match without regard to case. The entry keeps the place and spelling of the first call
    // and takes the value of the last, so three calls leave two headers.
    r.SetHeader("User-Agent", "a").SetHeader("Accept", "b").SetHeader("user-agent", "c");
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>("User-Agent", "c")));
    EXPECT_EQ(r.headers[1].first, "Accept");
}

class HttpTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so routes and recorded requests do not leak from
    // one test to the next.
    LocalHttpServer server;
};

TEST_F(HttpTest, GetDeliversBodyStatusAndSendsHeadersInOrder) {
    server.Route("/json/", Reply::Json(R"({"city":"上海"})"));
    // User-Agent is set on both sides of Accept-Language, so the order the server sees tells
    // whether the second value took over the first one's place or was added at the end.
    auto response = FetchUrl(HttpRequest::Get(server.Url("/json/?lang=zh-CN&fields=city"))
                                 .SetHeader("User-Agent", "first")
                                 .SetHeader("Accept-Language", "zh-CN,zh;q=0.9")
                                 .SetHeader("User-Agent", "Compat/1.0")
                                 .SetHeader("X-Empty", ""));
    EXPECT_EQ(response.result, HttpResult::Success);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.text, R"({"city":"上海"})");
    EXPECT_TRUE(response.error.empty());

    auto got = server.LastRequest("/json/");
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.query, "lang=zh-CN&fields=city");
    EXPECT_EQ(got.Header("User-Agent"), "Compat/1.0");
    // A header with an empty value must still go out, not be dropped.
    EXPECT_TRUE(got.HasHeader("X-Empty"));
    // Other headers travel too, X-Empty among them, so only the two names whose order matters are
    // collected.
    std::vector<std::string> order;
    for (const auto& [name, value] : got.headers)
        if (name == "User-Agent" || name == "Accept-Language") order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"User-Agent", "Accept-Language"}));
}

TEST_F(HttpTest, OtherMethodsCarryTheirBody) {
    server.Route("/api", Reply::Json("{}"));
    HttpRequest r = HttpRequest::Get(server.Url("/api"));
    r.method = "POST";
    r.body = "a=1";
    EXPECT_EQ(FetchUrl(r).result, HttpResult::Success);
    EXPECT_EQ(server.LastRequest("/api").method, "POST");
    // The length follows from the body: "a=1" is three bytes.
    EXPECT_EQ(server.LastRequest("/api").Header("Content-Length"), "3");
}

TEST_F(HttpTest, BodyArrivesAsValidUtf8Text) {
    // The explicit length keeps the NUL from ending the string: 9 bytes up to the opening quote of
    // the value, 3 for the character, 1 for FF, 1 for the NUL, 2 of a cut-off character and 2 to
    // close make 18.
    const std::string bytes("{\"city\":\"\xe4\xb8\x8a\xff\0\xe6\xb5\"}", 18);
    server.Route("/raw", Reply::Json(bytes));
    auto response = FetchUrl(HttpRequest::Get(server.Url("/raw")));
    EXPECT_EQ(response.result, HttpResult::Success);
    // The FF and the cut-off pair E6 B5 each become one U+FFFD of three bytes, while the NUL
    // stays: 9 + 3 + 3 + 1 + 3 + 2 = 21.
    EXPECT_EQ(response.text, std::string("{\"city\":\"上\uFFFD\0\uFFFD\"}", 21));
}

// One bad answer and how it must be reported. The name also becomes part of the gtest name, so it
// has to be unique and made of letters and digits.
struct FailureCase {
    const char* name;
    Reply reply;
    HttpResult expected;
    long status;  // -1: any
};
// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HttpFailureTest : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, IsReportedAndNeverTakenAsSuccess) {
    const FailureCase& c = GetParam();
    server.Route("/r", c.reply);
    // The timeout is what ends the Late case, whose answer is held back for 3000 milliseconds.
    auto response = FetchUrl(HttpRequest::Get(server.Url("/r")).SetTimeout(1));
    EXPECT_EQ(response.result, c.expected);
    // A status of -1 leaves the code unchecked, for transfers where only the result is pinned
    // down.
    if (c.status >= 0) {
        EXPECT_EQ(response.statusCode, c.status);
    }
    EXPECT_FALSE(response.error.empty());
    // An error status is still a complete answer and may bring a body, such as the "nope" of the
    // 404. In the other failures no part of a body may show up as text, not even the piece that
    // arrived in CutShort.
    if (c.expected != HttpResult::ProtocolError) {
        EXPECT_TRUE(response.text.empty());
    }
}

// One byte over the limit is the smallest body that has to be refused.
std::string Huge() { return std::string(Http::kMaxBodyBytes + 1, 'x'); }

// HugeDeclared and HugeUndeclared exceed the same limit in different ways. The raw answer has no
// Content-Length, so its size cannot be known from the headers and the limit has to hold while the
// bytes arrive.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", Reply::Status(404, "nope"), HttpResult::ProtocolError, 404},
        FailureCase{"ServerError", Reply::Status(500), HttpResult::ProtocolError, 500},
        FailureCase{"TooManyRequests", Reply::Status(429), HttpResult::ProtocolError, 429},
        FailureCase{"ClosedWithoutAnswer", Reply::Close(), HttpResult::ConnectionError, 0},
        FailureCase{"Garbage", Reply::Raw("\x01\x02 not http at all\r\n\r\n"), HttpResult::ConnectionError, -1},
        FailureCase{"CutShort", Reply::Truncated(R"({"city":"上)", 500), HttpResult::ConnectionError, -1},
        FailureCase{"HugeDeclared", Reply::Json(Huge()), HttpResult::DataProcessingError, -1},
        FailureCase{"HugeUndeclared", Reply::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + Huge()),
                    HttpResult::DataProcessingError, -1},
        FailureCase{"Late", Reply::Json("{}").After(std::chrono::milliseconds(3000)), HttpResult::ConnectionError, 0},
        FailureCase{"SlowTrickle", Reply::Json(std::string(200, ' ')).Trickle(std::chrono::milliseconds(50)),
                    HttpResult::ConnectionError, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, ErrorStatusTextNamesTheStatus) {
    server.Route("/r", Reply::Status(404));
    EXPECT_EQ(FetchUrl(HttpRequest::Get(server.Url("/r"))).error, "HTTP/1.1 404 Not Found");
}

TEST_F(HttpTest, RedirectLimitIsHonoured) {
    server.Route("/from", Reply::Redirect("/to"));
    server.Route("/to", Reply::Json(R"({"ok":1})"));
    // With a limit of 0 the first redirect is already one too many. It is reported as a
    // ConnectionError, not as an answer with a 3xx status, and the target is never asked.
    EXPECT_EQ(FetchUrl(HttpRequest::Get(server.Url("/from")).SetMaxRedirects(0)).result, HttpResult::ConnectionError);
    EXPECT_EQ(server.RequestCount("/to"), 0);
    auto followed = FetchUrl(HttpRequest::Get(server.Url("/from")).SetMaxRedirects(1));
    EXPECT_EQ(followed.result, HttpResult::Success);
    EXPECT_EQ(followed.text, R"({"ok":1})");
}

TEST_F(HttpTest, RefusedRequestsNeverReachTheNetworkOrDisk) {
    struct Case {
        HttpRequest request;
        const char* why;
    };
    HttpRequest badMethod = HttpRequest::Get(server.Url("/r"));
    // Written out as it stands, this would complete a request line for /x and turn the real path
    // into the value of a Host header.
    badMethod.method = "GET /x HTTP/1.1\r\nHost:";
    std::vector<Case> cases = {
        {HttpRequest::Get("file:///etc/passwd"), "not an http scheme"},
        {HttpRequest::Get("gopher://127.0.0.1/"), "not an http scheme"},
        {HttpRequest::Get(server.Url("/r")).SetHeader("X-Evil", "a\r\nHost: elsewhere"), "header injection"},
        {HttpRequest::Get(server.Url("/r")).SetHeader("Bad Name", "v"), "header name with a space"},
        {badMethod, "method injection"},
        {HttpRequest::Get("not a url"), "malformed"},
    };
    for (auto& c : cases) {
        auto response = FetchUrl(c.request);
        EXPECT_EQ(response.result, HttpResult::ConnectionError) << c.why;
        EXPECT_TRUE(response.text.empty()) << c.why;
    }
    // Three of the cases aim at this server, so the empty record shows that they were stopped
    // before anything was sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTest, ConnectionRefusedIsATransportError) {
    int deadPort;
    {
        // The inner server only supplies a port number. It is destroyed at the end of the block,
        // so nothing should be listening there when the request goes out.
        LocalHttpServer gone;
        deadPort = gone.port();
    }
    auto response = FetchUrl(HttpRequest::Get("http://127.0.0.1:" + std::to_string(deadPort) + "/"));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
}

TEST_F(HttpTest, HttpsToAPlainServerFailsTheHandshake) {
    server.Route("/json/", Reply::Json("{}"));
    // A plain server cannot answer a TLS greeting. The timeout bounds the wait in case neither
    // side gives up by itself.
    auto response = FetchUrl(HttpRequest::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/json/").SetTimeout(1));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
}

// A request begun over TLS follows redirects only over TLS: an https answer pointing at http
// would hand the request, and its answer, to anyone on the path.
TEST_F(HttpTest, ARedirectFromHttpsToHttpIsRefused) {
    testsupport::LocalTlsServer tls;
    server.Route("/json/", Reply::Json(R"({"city":"plain"})"));
    tls.Route("/final", "200 OK", {{"Content-Type", "application/json"}}, R"({"city":"secure"})");
    tls.Route("/hop", "302 Found", {{"Location", tls.Url("/final")}});
    tls.Route("/down", "302 Found", {{"Location", server.Url("/json/")}});
    tls.Route("/DOWN", "301 Moved Permanently", {{"Location", "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/json/"}});
    // The client has to accept the test server's certificate before any fetch below can succeed.
    // The setting belongs to Http and outlives the fixture, so keep to EXPECT here: a failed
    // ASSERT would return before the call on the last line.
    Http::UseCertificateAuthorities(tls.certificateFile());

    // These two fetches prove that TLS itself and a redirect within TLS work, so the failures that
    // follow come from the change of scheme.
    auto direct = FetchUrl(HttpRequest::Get(tls.Url("/final")).SetTimeout(5));
    EXPECT_EQ(direct.result, HttpResult::Success) << direct.error;
    EXPECT_EQ(direct.text, R"({"city":"secure"})");
    auto staysSecure = FetchUrl(HttpRequest::Get(tls.Url("/hop")).SetTimeout(5));
    EXPECT_EQ(staysSecure.result, HttpResult::Success) << staysSecure.error;
    EXPECT_EQ(staysSecure.text, R"({"city":"secure"})");
    for (const char* path : {"/down", "/DOWN"}) {
        auto downgraded = FetchUrl(HttpRequest::Get(tls.Url(path)).SetTimeout(5));
        EXPECT_EQ(downgraded.result, HttpResult::ConnectionError) << path;
        EXPECT_TRUE(downgraded.text.empty()) << path;
        // One request shows that the redirect answer was really fetched and the refusal came at
        // the next hop.
        EXPECT_EQ(tls.RequestCount(path), 1) << path;
    }
    EXPECT_EQ(server.RequestCount("/json/"), 0) << "nothing went out in the clear";

    // Plain http may still move up to TLS.
    server.Route("/up", Reply::Redirect(tls.Url("/final")));
    auto up = FetchUrl(HttpRequest::Get(server.Url("/up")).SetTimeout(5));
    EXPECT_EQ(up.result, HttpResult::Success) << up.error;
    Http::UseCertificateAuthorities("");
}

TEST_F(HttpTest, AbortEndsTheTransferAtOnce) {
    server.Route("/slow", Reply::Json("{}").After(std::chrono::milliseconds(2000)));
    auto op = Http::Send(HttpRequest::Get(server.Url("/slow")));
    Http::Poll();
    op->Abort();
    // Abort finishes the operation by itself: no Poll lies between the call and this check.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->response().result, HttpResult::DataProcessingError);
    EXPECT_EQ(op->response().error, "Request aborted");
    // The count is read after another Poll, which lets the transport drop the aborted transfer.
    Http::Poll();
    EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, DroppingTheOperationCancelsTheTransfer) {
    server.Route("/slow", Reply::Json("{}").After(std::chrono::milliseconds(2000)));
    // The returned pointer dies at the end of this statement. For the count to reach 0, the
    // transport must not keep the operation alive with an owning reference of its own.
    Http::Send(HttpRequest::Get(server.Url("/slow")));
    Http::Poll();
    EXPECT_EQ(Http::InFlight(), 0);
}

// ---- awaited by routines in the frame loop ----

class Fetcher : public engine::Component {
public:
    std::string url;
    std::string body;
    // Stays -1 until the routine has its answer, which is how a test tells that it is still
    // waiting.
    int64_t doneFrame = -1;

    void Start() override { StartRoutine(Run()); }

private:
    engine::Routine Run() {
        // op lives in the coroutine's frame across the wait. That keeps the transfer going, since
        // dropping the operation would cancel it.
        auto op = Http::Send(HttpRequest::Get(url));
        co_await engine::WaitForHttp(op);
        body = op->response().text;
        doneFrame = engine::Time::frameCount;
    }
};

class HttpRoutineTest : public HttpTest {
protected:
    // Being a member of the derived class, the runtime is destroyed before the server in HttpTest.
    engine::Runtime runtime;
    Fetcher* fetcher = nullptr;

    void SetUp() override {
        server.Route("/json/", Reply::Json(R"({"city":"杭州"})"));
        fetcher = runtime.CreateObject("fetcher")->AddComponent<Fetcher>();
        // Start runs in the first frame, not inside AddComponent, so the address is in place
        // before the routine reads it.
        fetcher->url = server.Url("/json/");
    }
};

TEST_F(HttpRoutineTest, AnswerReadyAtOnceResumesTheRoutineInTheNextFrame) {
    // The system may hold a frame for up to five seconds until the answer is in. That makes the
    // frame numbers exact although the server answers from its own threads.
    runtime.AddSystem(std::make_shared<engine::HttpSystem>(std::chrono::seconds(5)));
    runtime.RunFrames(3, 0.1f);
    EXPECT_EQ(fetcher->body, R"({"city":"杭州"})");
    EXPECT_EQ(fetcher->doneFrame, 2);  // sent in frame 1, taken in frame 1, resumed in frame 2
}

TEST_F(HttpRoutineTest, WorksWithoutTheHttpSystem) {
    // No frame waits for the network here, so the sleep gives the server real time: up to 2000
    // rounds of at least a millisecond each, then the check on the body fails.
    for (int i = 0; i < 2000 && fetcher->doneFrame < 0; ++i) {
        runtime.Frame(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fetcher->body, R"({"city":"杭州"})");
}

}  // namespace
