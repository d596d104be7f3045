#include "Service.h"

#include <httplib.h>

#include <thread>

#include "EventLog.h"
#include "RateLimiter.h"
#include "Routes.h"
#include "WorkerPool.h"

namespace taxi::server {

namespace {

// Whole seconds, rounded up, for the library's second-only settings.
time_t seconds(std::chrono::milliseconds ms) { return static_cast<time_t>((ms.count() + 999) / 1000); }

bool knownMethod(const std::string& m) {
  return m == "GET" || m == "POST" || m == "HEAD" || m == "PUT" || m == "DELETE" ||
         m == "OPTIONS" || m == "PATCH";
}

}  // namespace

Service::Service(ScoreStore& store, ConfigWatcher& config, const Clock& clock, const Log& log)
    : http_(std::make_unique<httplib::Server>()), log_(log) {
  const auto settings = config.current();
  const Limits& limits = settings->config.limits;
  perDevice_ = std::make_unique<RateLimiter>(limits.perDevice, limits.rateKeys);
  perAddress_ = std::make_unique<RateLimiter>(limits.perAddress, limits.rateKeys);
  ctx_ = std::make_unique<RouteContext>(RouteContext{store, config, clock, log, *perDevice_,
                                                     *perAddress_, "", settings->config.board});

  httplib::Server& s = *http_;
  // The library owns the queue it gets from this factory, hence the bare new.
  const int workers = limits.workers, queue = limits.queue;
  s.new_task_queue = [workers, queue] { return new WorkerPool(workers, queue); };
  s.set_payload_max_length(limits.bodyBytes);
  const auto rt = limits.readTimeout;
  s.set_read_timeout(rt.count() / 1000, (rt.count() % 1000) * 1000);
  s.set_write_timeout(rt.count() / 1000, (rt.count() % 1000) * 1000);
  s.set_keep_alive_timeout(seconds(limits.keepAlive));
  s.set_keep_alive_max_count(100);
  // Headers and body go out in separate writes; without this, Nagle and the
  // peer's delayed ACK add about 40 ms to every keep-alive answer.
  s.set_tcp_nodelay(true);

  // Rejections the library makes itself (unknown path, body too large,
  // unreadable request) arrive here with an empty body.
  s.set_error_handler(httplib::Server::HandlerWithResponse(
      [this](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const std::string method = knownMethod(req.method) ? req.method : "request";
    log_.line(method + " " + std::to_string(res.status) + " rejected by the HTTP layer");
    res.set_content("request refused (" + std::to_string(res.status) + ")\n",
                    "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  }));
  s.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    log_.line("internal error while answering a request");
    res.status = 500;
    res.set_content("internal error\n", "text/plain; charset=utf-8");
  });

  addScoreRoutes(s, *ctx_);
  addAdRoutes(s, *ctx_);
  addLinkRoutes(s, *ctx_);
  addAdNetworkRoutes(s, *ctx_);
  if (const std::string& file = settings->config.eventsFile; !file.empty()) {
    if (auto r = storeEventsIn(file); !r) log_.line(r.error());
  }
}

Result<void> Service::storeEventsIn(const std::string& path) {
  auto opened = EventLog::open(path, ctx_->config.current()->config.eventsMaxBytes);
  if (!opened) return fail(opened.error());
  events_ = std::move(opened).value();
  ctx_->events = events_.get();
  return {};
}

Service::~Service() = default;

Result<int> Service::bind(const std::string& host, int port) {
  const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return fail("cannot listen on " + host + ":" + std::to_string(port));
  const bool wildcard = host == "0.0.0.0" || host == "::" || host.empty();
  const std::string shown = wildcard ? "127.0.0.1" : host.find(':') != std::string::npos ? "[" + host + "]" : host;
  ctx_->fallbackUrl = "http://" + shown + ":" + std::to_string(bound);
  if (wildcard && ctx_->config.current()->config.publicUrl.empty()) {
    log_.line("listening on all addresses without public_url: feed links name 127.0.0.1");
  }
  bound_ = true;
  return bound;
}

Result<void> Service::run() {
  if (!bound_) return fail("run() before bind()");
  {
    std::lock_guard lock(runMutex_);
    if (stopping_) return {};
    running_ = true;
  }
  const bool ok = http_->listen_after_bind();
  running_ = false;
  if (!ok) return fail("the listening socket failed");
  return {};
}

void Service::stop() {
  {
    std::lock_guard lock(runMutex_);
    stopping_ = true;
  }
  while (running_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_->stop();
}

}  // namespace taxi::server
