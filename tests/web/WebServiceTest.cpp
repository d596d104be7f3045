// The web layer against a loopback server: answers, form bodies, pictures,
// the failures a game must survive, and routines that await requests.
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "common/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/web/WebService.h"

namespace taxi::test {
namespace {

// The two limits are far enough apart for one body to tell them apart: the 3000 bytes of
// /large.png break the text limit but fit the image limit.
constexpr std::size_t kTextLimit = 1000;
constexpr std::size_t kImageLimit = 20000;

// Small bodies; time-outs long enough for a loaded machine, except where a
// test is about the time-out itself.
WebLimits smallLimits() {
    WebLimits l;
    l.connectTimeout = std::chrono::seconds(10);
    l.totalTimeout = std::chrono::seconds(20);
    l.maxTextBytes = kTextLimit;
    l.maxImageBytes = kImageLimit;
    return l;
}

std::string pngOf(int w, int h) {
    const auto bytes = Image(w, h, Rgba8{10, 200, 30, 255}).encodePng();
    return {bytes.begin(), bytes.end()};
}

// Registers the routes, then starts the server, since routes have to be in place before start().
// Handlers run on the server's threads, while the test's own thread pumps the service to move its
// requests along.
class WebServiceTest : public ::testing::Test {
protected:
    WebServiceTest() {
        auto& r = server.routes();
        r.Get("/text", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
        // Returns the content type and the raw body in one string, so a single comparison checks
        // both.
        r.Post("/echo", [](const auto& req, auto& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        r.Get("/status/500", [](const auto&, auto& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // One byte over the text limit, sent with a Content-Length.
        r.Get("/big", [](const auto&, auto& res) { res.set_content(std::string(kTextLimit + 1, 'x'), "text/plain"); });
        // Chunks announce no total length, so the excess shows only while the body arrives: 400,
        // 800, then 1200 bytes against a limit of 1000.
        r.Get("/big-chunked", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                const std::string piece(400, 'y');
                for (int i = 0; i < 4; ++i) sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // Holds its handler until the server is destroyed or stallUntilStopped() runs out of time,
        // so "late" comes too late for a request with a short time-out.
        r.Get("/stall", [this](const auto&, auto& res) {
            server.stallUntilStopped();
            res.set_content("late", "text/plain");
        });
        r.Get("/to-text", [](const auto&, auto& res) { res.set_redirect("/text"); });
        r.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/passwd"); });
        r.Get("/picture.png", [](const auto&, auto& res) { res.set_content(pngOf(40, 30), "image/png"); });
        r.Get("/large.png", [](const auto&, auto& res) { res.set_content(std::string(3000, 'p'), "image/png"); });
        r.Get("/not-a-picture", [](const auto&, auto& res) { res.set_content("<html>no</html>", "text/html"); });
        server.start();
    }

    std::shared_ptr<WebRequest> finished(std::shared_ptr<WebRequest> request) {
        return finished(web, std::move(request));
    }
    // Takes the service as a parameter for tests that build their own. It uses EXPECT_TRUE because
    // the fatal ASSERT macros need a function returning void.
    static std::shared_ptr<WebRequest> finished(WebService& service, std::shared_ptr<WebRequest> request) {
        EXPECT_TRUE(pumpUntilDone(service, *request)) << request->url();
        return request;
    }

    // Members are destroyed in reverse order, so web goes first, while the log it was given and
    // the server it talks to still exist.
    Log log;
    LoopbackServer server;
    WebService web{log, smallLimits()};
};

TEST_F(WebServiceTest, GetAndFormPostCarryTheirBodies) {
    auto get = finished(web.get(server.url("/text")));
    EXPECT_FALSE(get->failed()) << get->error();
    EXPECT_EQ(get->status(), 200);
    EXPECT_EQ(get->text(), "hello");

    WebForm form;
    form.addField("gameid", "1093");
    form.addField("name", "Ann & Bo");
    auto post = finished(web.post(server.url("/echo"), form));
    EXPECT_FALSE(post->failed()) << post->error();
    // Unescaped, the "&" in the name would start a new field; the echo shows it arriving as %26.
    EXPECT_EQ(post->text(), "application/x-www-form-urlencoded|gameid=1093&name=Ann+%26+Bo");

    auto redirected = finished(web.get(server.url("/to-text")));
    EXPECT_EQ(redirected->text(), "hello");
    EXPECT_EQ(web.activeCount(), 0u);
}

// Each case, even an address that is refused, must give a request that reaches done() with a
// non-empty error, so callers need only one failure path.
TEST_F(WebServiceTest, FailuresEndTheRequestWithAnError) {
    // A port that was free a moment ago: nothing listens there.
    std::string closedPort;
    {
        // The server is destroyed at the end of the block, which frees its port; only the address
        // text is kept.
        LoopbackServer gone;
        gone.start();
        closedPort = gone.url("/text");
    }
    struct Case {
        std::string name, url;
    };
    const Case cases[] = {
        {"error status", server.url("/status/500")},
        {"connection refused", closedPort},
        {"body over the limit with a length", server.url("/big")},
        {"body over the limit in chunks", server.url("/big-chunked")},
        {"redirect to a file", server.url("/to-file")},
        {"file address", "file:///etc/passwd"},
        {"ftp address", "ftp://127.0.0.1/x"},
        {"no address", ""},
        {"text limit for text answers", server.url("/large.png")},
    };
    for (const auto& c : cases) {
        auto r = finished(web.get(c.url));
        EXPECT_TRUE(r->failed()) << c.name;
        EXPECT_FALSE(r->error().empty()) << c.name;
        EXPECT_LE(r->text().size(), kTextLimit) << c.name;
    }
    // An error status is a failure that still keeps the body, so the caller can read what the
    // server said.
    auto status = finished(web.get(server.url("/status/500")));
    EXPECT_EQ(status->error(), "HTTP 500");
    EXPECT_EQ(status->text(), "oops");
    EXPECT_EQ(web.activeCount(), 0u);
}

// This form of post() takes the caller's pointer by reference and either reuses the request behind
// it or puts a new one there. Reuse needs both conditions: the request is done and no one else
// holds it.
TEST_F(WebServiceTest, ARepeatedPostRearmsOnlyAFinishedRequestItsCallerAloneHolds) {
    WebForm form;
    form.addField("n", "1");
    std::shared_ptr<WebRequest> request;
    web.post(request, server.url("/text"), form);  // no POST route there: "HTTP 404"
    ASSERT_NE(request, nullptr);
    // The copy that finished() returns dies with this statement, leaving request as the only
    // holder the test has.
    finished(request);
    EXPECT_TRUE(request->failed());
    // A raw pointer records the identity without counting as a second holder, which would prevent
    // the reuse.
    const WebRequest* first = request.get();

    form.value(0) = "2";
    web.post(request, server.url("/echo"), form);
    EXPECT_EQ(request.get(), first) << "finished and held by the caller alone: re-armed";
    EXPECT_FALSE(request->done());
    finished(request);
    EXPECT_FALSE(request->failed()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "application/x-www-form-urlencoded|n=2");

    const auto reader = request;  // someone still reads the answer
    // reader is now a second holder, so the post must make a new request; re-arming would wipe the
    // answer reader still shows at the end.
    web.post(request, server.url("/echo"), form);
    EXPECT_NE(request.get(), reader.get());
    const WebRequest* running = request.get();
    // Nothing has been pumped since the last post, so that request is still running and has to be
    // replaced.
    web.post(request, server.url("/echo"), form);
    EXPECT_NE(request.get(), running) << "a running request is never re-armed";
    finished(request);
    EXPECT_EQ(reader->text(), "application/x-www-form-urlencoded|n=2");
    // finished() waited only for the newest request; the one it replaced may still be in transfer,
    // so the service is pumped until it is idle.
    for (int i = 0; i < 500 && web.activeCount() > 0; ++i) web.pump(std::chrono::milliseconds(10));
    EXPECT_EQ(web.activeCount(), 0u);
}

TEST_F(WebServiceTest, AnAnswerThatStallsEndsAtTheTotalTimeOut) {
    // The server holds the answer for 10 s; the request gives up long before.
    WebLimits quick = smallLimits();
    quick.totalTimeout = std::chrono::milliseconds(300);
    WebService impatient{log, quick};
    // Give up after 300 ms, well within the 30 seconds pumpUntilDone() allows.
    auto r = finished(impatient, impatient.get(server.url("/stall")));
    EXPECT_TRUE(r->failed());
    // Leaving out the first letter matches both "Timeout" and "timeout".
    EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebServiceTest, PicturesLoadIntoTexturesTheirOwnSize) {
    Texture texture(100, 100);
    auto png = finished(web.getImage(server.url("/picture.png"), PictureUse::Icon));
    ASSERT_FALSE(png->failed()) << png->error();
    EXPECT_TRUE(png->loadImageInto(texture, log));
    // The texture began as 100 by 100 and takes the picture's size, 40 by 30.
    EXPECT_EQ(texture.width(), 40);
    EXPECT_EQ(texture.height(), 30);

    // Pictures have their own, larger limit; what is not a picture leaves the texture alone.
    auto large = finished(web.getImage(server.url("/large.png"), PictureUse::Icon));
    // The download succeeds because 3000 bytes is below the image limit of 20000; only decoding
    // fails, as the body is just repeated letters.
    EXPECT_FALSE(large->failed()) << large->error();
    EXPECT_FALSE(large->loadImageInto(texture, log));
    auto html = finished(web.getImage(server.url("/not-a-picture"), PictureUse::Icon));
    EXPECT_FALSE(html->loadImageInto(texture, log));
    auto missing = finished(web.getImage(server.url("/status/500"), PictureUse::Icon));
    EXPECT_FALSE(missing->loadImageInto(texture, log));
    // Still the width of the first picture, so none of the three failed loads touched the texture.
    EXPECT_EQ(texture.width(), 40);
}

// A picture's download stops at the bytes its use allows: 1 MB for an
// icon, 4 MB for banners and interstitials, whatever the service's own limit.
TEST(WebServicePictures, DownloadsStopAtTheBytesOfTheirUse) {
    LoopbackServer server;
    // A small PNG followed by 1.5 MB that no decoder reads.
    std::string padded = pngOf(4, 4);
    // 3 << 19 is 1572864 bytes, above the icon's 1048576 and below the 4194304 of the other uses.
    padded.append(std::size_t{3} << 19, '\0');
    server.routes().Get("/padded.png", [&](const auto&, auto& res) { res.set_content(padded, "image/png"); });
    server.start();
    Log log;
    WebService web{log};
    // The service's own limit must be 4 MB here, so that a stop at 1 MB can only come from the
    // icon use.
    ASSERT_EQ(web.limits().maxImageBytes, std::size_t{4} << 20);
    struct Case {
        PictureUse use;
        bool arrives;
    };
    for (const Case c :
         {Case{PictureUse::Icon, false}, Case{PictureUse::Banner, true}, Case{PictureUse::Interstitial, true}}) {
        auto r = web.getImage(server.url("/padded.png"), c.use);
        ASSERT_TRUE(pumpUntilDone(web, *r));
        EXPECT_EQ(r->failed(), !c.arrives) << static_cast<int>(c.use) << ": " << r->error();
        if (!c.arrives) {
            EXPECT_EQ(r->error(), "answer larger than 1048576 bytes");
        }
    }
}

// Waits for its request in a routine and copies the text once resumed. The request must be set
// before fetch() is started; resumed is set last, so answer is already filled when it reads true.
class Fetcher : public Component {
public:
    std::shared_ptr<WebRequest> request;
    std::string answer;
    bool resumed = false;
    Routine fetch() {
        const WebRequest& r = co_await request;
        answer = r.text();
        resumed = true;
    }
};

TEST_F(WebServiceTest, RoutinesResumeWhenTheAnswerArrives) {
    Runtime runtime;
    WebService& service = runtime.addService(std::make_unique<WebService>(runtime.log(), smallLimits()));
    auto& fetcher = runtime.createObject("Fetcher").addComponent<Fetcher>();
    fetcher.request = service.get(server.url("/text"));
    fetcher.startRoutine(fetcher.fetch());
    for (int i = 0; i < 500 && !fetcher.request->done(); ++i) {
        // The loop condition has just found the request unfinished, so a routine that already
        // resumed would have run too early.
        EXPECT_FALSE(fetcher.resumed);
        service.pump(std::chrono::milliseconds(10));  // only waits for the socket
        // Each pump is followed by a frame, so once the loop sees the request done, the routine
        // has had a frame to resume in.
        runtime.frame(0.02f);
    }
    ASSERT_TRUE(fetcher.request->done());
    EXPECT_TRUE(fetcher.resumed);
    EXPECT_EQ(fetcher.answer, "hello");
}

// Destroys the waiting component in mid-request. The transfer must still run to its end in the
// service, and nothing may keep the request afterwards.
TEST_F(WebServiceTest, AStoppedRoutineLeavesTheTransferToFinishAlone) {
    Runtime runtime;
    WebService& service = runtime.addService(std::make_unique<WebService>(runtime.log(), smallLimits()));
    auto& object = runtime.createObject("Fetcher");
    auto& fetcher = object.addComponent<Fetcher>();
    // A weak pointer watches the request without keeping it alive.
    std::weak_ptr<WebRequest> watch;
    fetcher.request = service.get(server.url("/text"));
    watch = fetcher.request;
    fetcher.startRoutine(fetcher.fetch());
    runtime.destroy(object);
    runtime.frame(0.02f);
    for (int i = 0; i < 500 && service.activeCount() > 0; ++i) service.pump(std::chrono::milliseconds(10));
    runtime.frame(0.02f);
    EXPECT_EQ(service.activeCount(), 0u);
    // A reference left behind in the component, its routine or the service would keep the request
    // from expiring.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace taxi::test
