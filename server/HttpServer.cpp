/*
 * Serves HTTP connections on a few I/O threads and runs the route handlers on two separate thread
 * pools, so a slow handler does not hold up the sockets. Each connection is a Session that cycles
 * through waiting, reading headers and body, handing the request to a pool and writing the answer,
 * with its callbacks on its own strand. Accepting runs on another strand, pauses at the connection
 * cap and resumes when a session ends. bind() must succeed before run(); stop() starts a drain,
 * and run() returns once the last connection is done.
 */
#include "HttpServer.h"

#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ClientAddress.h"

namespace taxi::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Steady = std::chrono::steady_clock;

namespace {

// After a refusal the rest of an unread body is read and dropped for a
// moment, so the client sees the answer instead of a reset.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::size_t kReadChunk = 4096;
constexpr int kMaxRequestsPerConnection = 1000;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

double msSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

// The connection cap, kept below the open-file limit so the store and the
// logs always find a descriptor.
int connectionCap(const Limits& limits) {
    constexpr rlim_t kReserved = 64;
    // With the default cap of 10000 and a soft limit of 1024 descriptors, 1024 - 64 = 960 is
    // smaller and wins.
    auto cap = static_cast<rlim_t>(limits.maxConnections);
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        cap = std::min(cap, files.rlim_cur > 2 * kReserved ? files.rlim_cur - kReserved : kReserved);
    }
    return static_cast<int>(cap);
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

class Session;

struct HttpServer::Impl {
    Impl(const Router& r, const Limits& l, const Log& lg, const ThrottledLog& rej, AccessLog* a)
        : router(r),
          limits(l),
          log(lg),
          rejections(rej),
          access(a),
          acceptStrand(asio::make_strand(io)),
          acceptor(acceptStrand),
          acceptRetry(acceptStrand),
          queues{Queue(l.workers, l.queue), Queue(l.writeWorkers, l.writeQueue)},
          maxConnections(connectionCap(l)) {}

    void accept();
    void drain();
    void resumeAccept();
    void forget(std::list<std::weak_ptr<Session>>::iterator it);

    // Held by reference, so the router and the logs must outlive the server; the limits are a
    // copy.
    const Router& router;
    const Limits limits;
    const Log& log;
    const ThrottledLog& rejections;
    AccessLog* access;

    asio::io_context io;
    asio::strand<asio::io_context::executor_type> acceptStrand;
    tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    // Handler threads and their waiting requests, one for reads and one for writes.
    struct Queue {
        Queue(int threads, int waiting)
            : workers(static_cast<std::size_t>(std::max(1, threads))),
              capacity(std::max(1, threads) + std::max(0, waiting)) {}
        asio::thread_pool workers;
        // Running and waiting requests together: 32 threads with a queue of 128 give 160.
        const int capacity;
        std::atomic<int> pending{0};  // requests queued for or inside a worker
    };
    Queue queues[2];
    Queue& queueFor(Work work) { return queues[work == Work::Write ? 1 : 0]; }
    void joinWorkers() {
        for (auto& q : queues) q.workers.join();
    }
    std::atomic<int> open{0};  // live connections
    std::atomic<bool> draining{false};
    std::atomic<bool> acceptPaused{false};
    const int maxConnections;
    bool bound = false;

    std::mutex sessionsMutex;
    std::list<std::weak_ptr<Session>> sessions;
};

/// One connection. Every handler runs on the connection's strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, tcp::socket socket)
        : srv_(server),
          socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          buffer_(server.limits.headerBytes + server.limits.bodyBytes + kReadChunk) {
        // Counted from construction to destruction, not to close(), so a closed session still held
        // by a pending callback takes up a place under the cap.
        ++srv_.open;
        boost::system::error_code ec;
        socket_.set_option(tcp::no_delay(true), ec);
        const auto peer = socket_.remote_endpoint(ec);
        // A dual-stack listener sees IPv4 clients as ::ffff:a.b.c.d; name them as IPv4.
        const auto a = peer.address();
        if (!ec)
            peer_ = a.is_v6() && a.to_v6().is_v4_mapped()
                        ? asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string()
                        : a.to_string();
    }

    ~Session() {
        srv_.forget(registration_);
        --srv_.open;
        // Comes after the count has dropped, so resumeAccept() sees the free place. It captures
        // the server, not this session, which is gone by the time the posted call runs.
        if (srv_.acceptPaused) asio::post(srv_.acceptStrand, [&s = srv_] { s.resumeAccept(); });
    }

    void start(std::list<std::weak_ptr<Session>>::iterator registration) {
        registration_ = registration;
        // start() is called on the accept strand; the dispatch moves the work to the connection's
        // own strand.
        asio::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->waitRequest(); });
    }

    asio::any_io_executor executor() { return socket_.get_executor(); }

    /// The server is draining: an idle connection closes now, a busy one after
    /// answering what it has received. An idle connection's read is cancelled,
    /// not its socket closed: the read may already have taken a request off the
    /// socket with its handler still queued, and that request is answered.
    void drain() {
        // Must run on the connection's strand, where state_ cannot change meanwhile; Impl::drain()
        // posts it there.
        boost::system::error_code ec;
        if (state_ == State::Idle) socket_.cancel(ec);
    }

private:
    enum class State { Idle, Reading, Handling, Writing, Closing, Closed };

    // The deadline of whatever the connection waits for now; when it passes
    // the socket is closed and the pending operation fails.
    void arm(std::chrono::milliseconds after) {
        // A cancelled timer may already have queued its callback with no error. The number tells
        // such a late callback that its deadline was replaced, so it does not close a socket that
        // is on to its next step.
        const unsigned generation = ++timerGeneration_;
        timedOut_ = false;
        timer_.expires_after(after);
        timer_.async_wait([self = shared_from_this(), generation](boost::system::error_code ec) {
            if (ec || generation != self->timerGeneration_) return;
            self->timedOut_ = true;
            boost::system::error_code ignored;
            self->socket_.close(ignored);
        });
    }

    void disarm() {
        ++timerGeneration_;
        timer_.cancel();
    }

    void waitRequest() {
        // A client may send its next request before the answer to the last one. Those bytes were
        // read ahead and no socket read would report them again, so they are served first, also
        // while draining.
        if (buffer_.size() > 0) return startRequest();
        boost::system::error_code ec;
        if (srv_.draining && socket_.available(ec) == 0) return close();
        state_ = State::Idle;
        arm(srv_.limits.keepAlive);
        socket_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    // Closed at its keep-alive limit while these bytes were on
                                    // their way: nothing can be answered any more.
                                    if (self->state_ == State::Closed || self->timedOut_) return self->close();
                                    if (n > 0) return self->startRequest();
                                    // Cancelled by the drain with nothing read: close unless bytes came since.
                                    if (ec == asio::error::operation_aborted) return self->waitRequest();
                                    self->close();
                                });
    }

    void startRequest() {
        state_ = State::Reading;
        started_ = Steady::now();
        // One deadline covers headers and body together; readBody() does not arm the timer again,
        // so a trickling client gains no time.
        arm(srv_.limits.requestTimeout);
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(srv_.limits.headerBytes));
        parser_->body_limit(srv_.limits.bodyBytes);
        http::async_read_header(
            socket_, buffer_, *parser_,
            [self = shared_from_this()](boost::system::error_code ec, std::size_t head) { self->onHeader(ec, head); });
    }

    // A read that failed: a closed or timed-out connection is dropped, a
    // malformed or oversized request refused.
    void readFailed(boost::system::error_code ec) {
        // Tested first because the closed socket reports an ordinary error. The 408 appears only
        // in the access log; the client gets no answer.
        if (timedOut_) {
            if (srv_.access) srv_.access->request("-", "-", 408, 0, msSince(started_), "request deadline");
            return close();
        }
        // The client left, maybe halfway through a request: nobody to answer.
        if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
            ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
            return close();
        }
        if (ec == http::error::header_limit) return refuse(431, "headers too large");
        if (ec == http::error::body_limit) return refuse(413, "body too large");
        if (ec == http::error::buffer_overflow) return refuse(413, "request too large");
        refuse(400, "malformed request");
    }

    // `head` is the size of the request line, fields and empty line together;
    // the parser's own cap counts the line and the fields apart.
    void onHeader(boost::system::error_code ec, std::size_t head) {
        if (ec) return readFailed(ec);
        if (head > srv_.limits.headerBytes) return refuse(431, "headers too large");
        const auto& h = parser_->get();
        const auto count = static_cast<std::size_t>(std::distance(h.begin(), h.end()));
        if (count > srv_.limits.headerCount) return refuse(431, "too many headers");
        // Two lengths, or a length beside a transfer coding, let a proxy and this
        // server see different request boundaries: refused outright.
        const auto lengths = h.equal_range(http::field::content_length);
        const auto lengthCount = std::distance(lengths.first, lengths.second);
        // A single field holding a list such as "5, 5" counts as a duplicate too.
        if (lengthCount > 1 || (lengthCount == 1 && lengths.first->value().find(',') != beast::string_view::npos)) {
            return refuse(400, "duplicate Content-Length");
        }
        const auto codings = h.equal_range(http::field::transfer_encoding);
        const auto codingCount = std::distance(codings.first, codings.second);
        if (codingCount > 1 || (codingCount == 1 && !parser_->chunked())) {
            return refuse(400, "unsupported Transfer-Encoding");
        }
        // Looks at the declared length before any 100 Continue goes out, so a client that waits
        // for it is refused without sending the body. A chunked body declares no length and is
        // stopped by body_limit while it is read.
        if (const auto length = parser_->content_length(); length && *length > srv_.limits.bodyBytes) {
            return refuse(413, "body too large");
        }
        if (parser_->is_done()) return onRequest();
        if (beast::iequals(h[http::field::expect], "100-continue")) {
            auto self = shared_from_this();
            // Static, because the write goes on after this function has returned.
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            return asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                                     [self](boost::system::error_code ec, std::size_t) {
                                         if (ec) return self->readFailed(ec);
                                         self->readBody();
                                     });
        }
        readBody();
    }

    void readBody() {
        http::async_read(socket_, buffer_, *parser_,
                         [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                             if (ec) return self->readFailed(ec);
                             self->onRequest();
                         });
    }

    void onRequest() {
        // No deadline runs while a handler works; respond() sets the next one for the write.
        disarm();
        state_ = State::Handling;
        auto message = parser_->release();
        parser_.reset();
        // The 999th request may still keep the connection; the 1000th is answered and the
        // connection closed.
        keepAlive_ = message.keep_alive() && ++served_ < kMaxRequestsPerConnection;
        version_ = message.version();

        HttpRequest req;
        req.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        const auto q = target.find('?');
        req.path = std::string(target.substr(0, q));
        if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));
        for (const auto& field : message) {
            req.headers.emplace_back(lower(std::string_view(field.name_string().data(), field.name_string().size())),
                                     std::string(field.value()));
        }
        req.body = std::move(message.body());
        // Several X-Forwarded-For fields read as one list; the proxy's entry is last.
        std::string forwarded;
        for (const auto& [name, value] : req.headers) {
            if (name != "x-forwarded-for") continue;
            if (!forwarded.empty()) forwarded += ',';
            forwarded += value;
        }
        req.clientAddress = clientAddress(peer_, forwarded, srv_.limits.trustedProxies);
        method_ = req.method;

        auto& queue = srv_.queueFor(srv_.router.workOf(req.method, req.path));
        // fetch_add returns the count before this request. With a capacity of 160, the request
        // that sees 159 is taken and the one that sees 160 is refused; counting first and undoing
        // it on refusal keeps two connections from taking the last place together.
        if (queue.pending.fetch_add(1) >= queue.capacity) {
            --queue.pending;
            HttpResponse busy;
            taxi::server::refuse(busy, 503);
            busy.setHeader("Retry-After", "1");
            srv_.rejections.line("request 503 every worker busy");
            return respond(std::move(busy), "-");
        }
        // The work guard keeps run() going while the request is with a worker: at that time the
        // I/O context has no operation of this connection pending, and while draining it could
        // otherwise run dry before the answer is posted back.
        asio::post(queue.workers, [self = shared_from_this(), req = std::move(req), &queue,
                                   work = asio::make_work_guard(srv_.io)]() mutable {
            HttpResponse res;
            std::string_view route = "-";
            try {
                route = self->srv_.router.dispatch(req, res);
            } catch (const std::exception&) {
                self->srv_.log.line("internal error while answering a request");
                // Drops whatever the handler had filled in before it threw.
                res = HttpResponse{};
                taxi::server::refuse(res, 500);
            }
            if (route == "-") {
                self->srv_.rejections.line("request " + std::to_string(res.status) + " no such route");
            }
            --queue.pending;
            // Back to the connection's strand: a worker thread must not change the session's state
            // itself.
            asio::post(self->socket_.get_executor(),
                       [self, res = std::move(res), route]() mutable { self->respond(std::move(res), route); });
        });
    }

    // A refusal by the transport itself: answered, logged (throttled) and the
    // connection closed, since the rest of what it sent cannot be trusted.
    void refuse(int status, std::string_view reason) {
        disarm();
        srv_.rejections.line("request " + std::to_string(status) + " " + std::string(reason));
        keepAlive_ = false;
        // Taken before the parser goes: respond() needs it to leave the body off a HEAD answer,
        // and the value left from the previous request would be wrong here.
        method_ = parser_ ? std::string(parser_->get().method_string()) : std::string();
        parser_.reset();
        HttpResponse res;
        taxi::server::refuse(res, status);
        respond(std::move(res), "-");
    }

    void respond(HttpResponse res, std::string_view route) {
        if (state_ == State::Closed) return;
        // While draining, answer what is already received (read ahead or still in
        // the socket's buffer), then close.
        boost::system::error_code ec;
        const bool keep = keepAlive_ && (!srv_.draining || buffer_.size() > 0 || socket_.available(ec) > 0);
        // Shared with the completion handler, since async_write() only refers to the message and
        // needs it until the write ends.
        auto out = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(res.status),
                                                                       version_ ? version_ : 11);
        out->set(http::field::content_type, res.contentType);
        for (auto& [name, value] : res.headers) out->insert(name, value);
        // Measured before the body is moved out. A HEAD request for a body of 120 bytes is
        // answered with Content-Length 120 and no body.
        const std::size_t size = res.body.size();
        if (method_ != "HEAD") out->body() = std::move(res.body);
        out->content_length(size);
        out->keep_alive(keep);

        state_ = State::Writing;
        arm(srv_.limits.requestTimeout);
        http::async_write(socket_, *out,
                          [self = shared_from_this(), out, keep, status = res.status, size, route = std::string(route)](
                              boost::system::error_code ec, std::size_t) {
                              self->disarm();
                              if (self->srv_.access) {
                                  self->srv_.access->request(self->method_, route, status, size,
                                                             msSince(self->started_), ec ? "answer not delivered" : "");
                              }
                              if (ec) return self->close();
                              if (keep) return self->waitRequest();
                              self->closeGracefully();
                          });
    }

    void closeGracefully() {
        state_ = State::Closing;
        boost::system::error_code ec;
        // Ends only the sending side, so the client sees the end of the answer while its own
        // remaining bytes are still read.
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        // Emptied so that prepare() in discard() has room; it throws when the buffer would pass
        // its limit.
        buffer_.consume(buffer_.size());
        // Armed once for the whole linger; discard() does not renew it.
        arm(std::chrono::duration_cast<std::chrono::milliseconds>(kLinger));
        discard();
    }

    void discard() {
        // Nothing is committed, so each read overwrites the last and the buffer stays empty. At
        // full reads of 4096 bytes, 256 of them reach exactly 1 MiB and the next one ends the
        // linger.
        socket_.async_read_some(buffer_.prepare(kReadChunk),
                                [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec || self->lingered_ > kLingerBytes) return self->close();
                                    self->discard();
                                });
    }

    void close() {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        // The pending timer callback holds a reference to the session; cancelling it lets the
        // session end now instead of at its deadline.
        disarm();
        boost::system::error_code ec;
        socket_.close(ec);
    }

    HttpServer::Impl& srv_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    // Its limit is the header and body limits plus one read: 8 + 16 + 4 = 28 KiB by default. Bytes
    // past the current request stay in it for the next.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    // This session's entry in the server's list; a list iterator stays valid while other sessions
    // come and go. Set by start(), used by the destructor.
    std::list<std::weak_ptr<Session>>::iterator registration_;
    State state_ = State::Idle;
    unsigned timerGeneration_ = 0;
    bool timedOut_ = false;
    bool keepAlive_ = false;
    unsigned version_ = 11;
    int served_ = 0;
    std::size_t lingered_ = 0;
    std::string peer_, method_;
    Steady::time_point started_ = Steady::now();
};

void HttpServer::Impl::forget(std::list<std::weak_ptr<Session>>::iterator it) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(it);
}

void HttpServer::Impl::accept() {
    // The new socket gets a strand of its own, while this callback runs on the acceptor's strand,
    // the same as drain() and resumeAccept().
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
        // An accept that had completed before drain() closed the acceptor still arrives here; its
        // socket is dropped.
        if (draining || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: wait a moment instead of spinning.
            rejections.line("accept failed: " + ec.message());
            acceptRetry.expires_after(kAcceptRetry);
            acceptRetry.async_wait([this](boost::system::error_code e) {
                if (!e) accept();
            });
            return;
        }
        auto session = std::make_shared<Session>(*this, std::move(socket));
        std::list<std::weak_ptr<Session>>::iterator it;
        {
            std::lock_guard lock(sessionsMutex);
            it = sessions.insert(sessions.end(), session);
        }
        session->start(it);
        // At the cap further clients wait in the kernel's backlog until one leaves.
        if (open >= maxConnections) {
            acceptPaused = true;
            return;
        }
        accept();
    });
}

void HttpServer::Impl::resumeAccept() {
    // Several sessions can end before this runs, and each posts a call; the first clears the flag
    // and the rest return, so only one accept is started.
    if (!acceptPaused || draining || open >= maxConnections) return;
    acceptPaused = false;
    accept();
}

void HttpServer::Impl::drain() {
    draining = true;
    boost::system::error_code ec;
    acceptor.close(ec);
    acceptRetry.cancel();
    // Strong references are collected under the lock and released after it. A session whose last
    // reference went away inside the loop would call forget() from its destructor and wait for the
    // mutex held here.
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto& weak : sessions) {
            if (auto s = weak.lock()) live.push_back(std::move(s));
        }
    }
    for (auto& s : live) asio::post(s->executor(), [s] { s->drain(); });
}

HttpServer::HttpServer(const Router& router, const Limits& limits, const Log& log, const ThrottledLog& rejections,
                       AccessLog* access)
    : impl_(std::make_unique<Impl>(router, limits, log, rejections, access)) {}

// Waits for handlers still running, as they use the sessions and queues inside Impl.
HttpServer::~HttpServer() { impl_->joinWorkers(); }

Result<int> HttpServer::bind(const std::string& host, int port) {
    Impl& s = *impl_;
    boost::system::error_code ec;
    tcp::resolver resolver(s.io);
    const auto found =
        resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    const std::string where = host + ":" + std::to_string(port);
    if (ec || found.empty()) return fail("cannot resolve " + where);
    // Only the first address the name resolves to is used.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    s.acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only lets a restart bind past old TIME_WAIT sockets; on
    // Linux a second listener on the same port still fails, as it must.
    if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on " + where + ": " + ec.message());
    s.bound = true;
    // Asked from the socket, since port 0 lets the system choose one.
    return static_cast<int>(s.acceptor.local_endpoint().port());
}

Result<void> HttpServer::run() {
    Impl& s = *impl_;
    if (!s.bound) return fail("run() before bind()");
    asio::post(s.acceptStrand, [&s] {
        // A stop() before run() has already queued its drain, and then no accept is started.
        if (!s.draining) s.accept();
    });
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread serves too: ioThreads of 2 starts one thread.
    for (int i = 1; i < std::max(1, s.limits.ioThreads); ++i) threads.emplace_back([&s] { s.io.run(); });
    s.io.run();
    for (auto& t : threads) t.join();
    s.joinWorkers();
    return {};
}

void raiseDescriptorLimit() {
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // The soft limit may be raised to the hard one without privileges. HttpServer reads the
        // limit in its constructor, so this affects the connection cap only when called before
        // that.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

void HttpServer::stop() {
    // Only queues the drain and returns; the I/O threads carry it out inside run().
    asio::post(impl_->acceptStrand, [&s = *impl_] { s.drain(); });
}

}  // namespace taxi::server
