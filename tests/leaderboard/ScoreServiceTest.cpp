// The score service client against the real taxi-services and against a
// loopback server that answers what the real one never does.
#include <gtest/gtest.h>

#include <mutex>

#include "../web/FrameDriver.h"
#include "../web/LiveServicesTest.h"
#include "../web/LoopbackServer.h"
#include "leaderboard/DeviceCredential.h"
#include "leaderboard/EntryDate.h"
#include "leaderboard/ScoreService.h"
#include "platform/settings/SettingsStore.h"

namespace taxi::test {
namespace {

// Checks the score client's requests, submitting a score and fetching the list, over real HTTP.
// One fixture uses running taxi-services; the other uses a loopback server whose answers the test
// sets and which records each request body. Both start a routine on the driver's host and step
// frames until the outcome's `done` flag is set, and only then read the rest. The loopback handler
// runs on a server thread, so the recorded bodies and planned answers are shared under a mutex.
// The remaining tests cover signatures, stored recordings and a client without a web service.
ScoreSubmission submission(std::string uid, std::string name = "Ann") {
    ScoreSubmission s;
    s.name = std::move(name);
    s.score = "1500";
    s.iconid = "7";
    s.star = "5";
    s.uid = std::move(uid);
    s.date = localDateTimeText(entryNow());
    return s;
}

class ScoreServiceLive : public LiveServicesTest {
protected:
    // Declared before the client, which takes the driver's web service and log.
    FrameDriver driver;
    // Built in the fixture's constructor, before SetUp() has a chance to skip the test, so missing
    // services must give an empty address here and not a null access.
    ScoreService client{&driver.web, driver.runtime.log(), services ? services->url() + "/" : ""};
};

TEST_F(ScoreServiceLive, ASubmittedScoreComesBackAsTheDevicesOwnRow) {
    const std::string uid = "0123456789abcdef0123456789abcdef";
    SubmissionOutcome sent;
    // Set up before the routine starts, so that it sees the lines the submission logs.
    LogCapture capture(driver.runtime.log());
    driver.host.startRoutine(client.submitscore(ScoreService::score(submission(uid)), sent));
    ASSERT_TRUE(driver.stepUntil([&] { return sent.done; }));
    EXPECT_FALSE(sent.failed) << sent.text;
    EXPECT_TRUE(capture.contains("text Score saved"));

    ScoreListOutcome list;
    driver.host.startRoutine(client.getscore(ScoreService::scoreListForm(ScoreService::kGameId, uid), list));
    ASSERT_TRUE(driver.stepUntil([&] { return list.done; }));
    ASSERT_FALSE(list.failed);
    ASSERT_TRUE(list.list.complete);
    ASSERT_FALSE(list.list.rows.empty());
    // The raw lines and the parsed rows run in parallel while the list is complete, which lets the
    // index found in one be used in the other.
    ASSERT_EQ(list.DataLine.size(), list.list.rows.size());
    const auto own = std::find_if(list.DataLine.begin(), list.DataLine.end(),
                                  [&](const std::string& line) { return isOwnRow(line, uid); });
    ASSERT_NE(own, list.DataLine.end());
    const ScoreRow row = list.list.rows[static_cast<std::size_t>(own - list.DataLine.begin())];
    EXPECT_EQ(row.score(), "1500");
    EXPECT_EQ(row.name(), "Ann");
    EXPECT_EQ(row.starsShown(), 5);
    EXPECT_EQ(row.iconid, 7);
    const EntryTime date = parseEntryDate(row.date(), kEarliestEntryTime);
    // The earliest time is the fallback for unreadable text, so any other value shows that the
    // date was parsed.
    EXPECT_NE(date, kEarliestEntryTime) << row.date();
    // Ages count full 24-hour spans, so a run that crosses midnight still gives 0.
    EXPECT_EQ(ageInDays(entryNow(), date), 0);
    // The device identifier must not appear in any log line.
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find(uid), std::string::npos) << line;
}

TEST_F(ScoreServiceLive, ARegisteredDeviceSignsAndOnlyItCanPostUnderItsId) {
    const std::string uid = "aaaabbbbccccddddaaaabbbbccccdddd";
    auto settings = SettingsStore::inMemory(driver.runtime.log());
    // The settings are what make this client sign: they hold the device's credential. The
    // fixture's own client has none.
    ScoreService signing{&driver.web, driver.runtime.log(), services->url() + "/", settings.get()};
    LogCapture capture(driver.runtime.log());
    // The first round has no credential yet and must get one; the second has to work with the
    // stored one.
    for (int i = 0; i < 2; ++i) {
        SubmissionOutcome sent;
        driver.host.startRoutine(signing.submitscore(ScoreService::score(submission(uid, "Signed")), sent));
        ASSERT_TRUE(driver.stepUntil([&] { return sent.done; }));
        EXPECT_FALSE(sent.failed) << sent.text;
        EXPECT_EQ(sent.text, "Score saved");
    }
    // The secret is kept for this device, sealed, and never logged.
    EXPECT_EQ(settings->getString(DeviceCredential::kDeviceKey), uid);
    const std::string sealed = settings->getString(DeviceCredential::kSecretKey);
    // Sealing keeps the form of a secret, so the stored value still passes this check.
    ASSERT_TRUE(isDeviceSecret(sealed));
    for (const auto& line : capture.lines()) EXPECT_EQ(line.find(sealed), std::string::npos) << line;
    // A client without the credential cannot post under the id any more.
    SubmissionOutcome forged;
    driver.host.startRoutine(client.submitscore(ScoreService::score(submission(uid, "Forged")), forged));
    ASSERT_TRUE(driver.stepUntil([&] { return forged.done; }));
    EXPECT_TRUE(forged.failed);
}

TEST_F(ScoreServiceLive, RefusalsAndEmptyListsAreFailures) {
    // The service refuses a star rating of 9 with a 4xx.
    ScoreSubmission bad = submission("fedcba9876543210fedcba9876543210");
    bad.star = "9";
    SubmissionOutcome sent;
    driver.host.startRoutine(client.submitscore(ScoreService::score(bad), sent));
    ASSERT_TRUE(driver.stepUntil([&] { return sent.done; }));
    EXPECT_TRUE(sent.failed);

    // No scores for another game: "NA".
    ScoreListOutcome list;
    driver.host.startRoutine(client.getscore(ScoreService::scoreListForm("4242", "x"), list));
    ASSERT_TRUE(driver.stepUntil([&] { return list.done; }));
    EXPECT_TRUE(list.failed);
    // A failed list hands out no lines.
    EXPECT_TRUE(list.DataLine.empty());
}

class ScoreServiceOdd : public ::testing::Test {
protected:
    ScoreServiceOdd() {
        // The pattern takes any single word as the page name, so registrations, submissions and
        // list requests all land in this handler, and `bodies` holds them in order of arrival.
        server.routes().Post(R"(/vantic/games/(\w+)\.aspx)",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 std::lock_guard lock(mutex);
                                 // Recorded before the busy answer is chosen, so each retried
                                 // attempt is counted as well.
                                 bodies.push_back(req.body);
                                 if (busyAnswers > 0) {
                                     --busyAnswers;
                                     res.status = 503;
                                     res.set_content("storage unavailable", "text/plain");
                                     return;
                                 }
                                 res.status = status;
                                 res.set_content(answer, "text/plain");
                             });
        // The route is in place before the server starts to answer.
        server.start();
    }
    // Status and text change under one lock, so a request cannot get the new status with the old
    // text.
    void answerWith(int s, std::string text) {
        std::lock_guard lock(mutex);
        status = s;
        answer = std::move(text);
    }
    // Starts one list request and steps frames until it is done. The routine writes to the local
    // outcome by reference, so the function has to wait before it returns.
    ScoreListOutcome fetchList() {
        ScoreListOutcome out;
        driver.host.startRoutine(client().getscore(ScoreService::scoreListForm("1093", "u-1"), out));
        EXPECT_TRUE(driver.stepUntil([&] { return out.done; }));
        return out;
    }
    SubmissionOutcome submit() {
        SubmissionOutcome out;
        driver.host.startRoutine(client().submitscore(ScoreService::score(submission("u-1", "Jo Jo")), out));
        EXPECT_TRUE(driver.stepUntil([&] { return out.done; }));
        return out;
    }

    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    int status = 200;
    int busyAnswers = 0;  // answered 503 before the status above
    std::string answer;
    FrameDriver driver;
    // A temporary client: the routines it starts must not need it afterwards.
    ScoreService client() { return {&driver.web, driver.runtime.log(), server.url()}; }
};

TEST_F(ScoreServiceOdd, ListOutcomes) {
    struct Case {
        int status;
        std::string body;
        bool failed;
        std::size_t lines, readable;
        bool complete;
    };
    // Eight fields, the number a readable row needs.
    const std::string good = "9##A##1##2##u##IN##India##2026-05-01T00:00:00Z";
    // A 500 fails even with a good body, and a line break after "NA" changes nothing. A 200 with
    // unreadable text is not a failure: it gives lines but an incomplete list, so a caller has to
    // look at `complete` too. The failed cases report a complete list because nothing was read.
    const Case cases[] = {
        {500, good, true, 0, 0, true},
        {404, "NA", true, 0, 0, true},
        {200, "NA", true, 0, 0, true},
        {200, "", true, 0, 0, true},
        {200, "NA\r\n", true, 0, 0, true},
        {200, good + "######" + good + "###", false, 2, 2, true},
        {200, good + "######<html>", false, 2, 1, false},
        {200, "<html>oops</html>", false, 1, 0, false},
    };
    for (const auto& c : cases) {
        answerWith(c.status, c.body);
        const ScoreListOutcome out = fetchList();
        EXPECT_EQ(out.failed, c.failed) << c.body;
        EXPECT_EQ(out.DataLine.size(), c.lines) << c.body;
        EXPECT_EQ(out.list.rows.size(), c.readable) << c.body;
        EXPECT_EQ(out.list.complete, c.complete) << c.body;
    }
    // Taken only after the loop: answerWith() and the server's handler lock the same mutex, which
    // is not recursive.
    std::lock_guard lock(mutex);
    EXPECT_EQ(bodies.front(), "gameid=1093&uid=u-1");
}

TEST_F(ScoreServiceOdd, AnyCompletedSubmissionIsASuccess) {
    LogCapture capture(driver.runtime.log());
    // The answer is not the usual text and has a line break. The submission still succeeds, and
    // the log shows a blank in place of the break.
    answerWith(200, "<html>\n<body>whatever</body></html>");
    EXPECT_FALSE(submit().failed);
    EXPECT_TRUE(capture.contains("text <html> <body>whatever"));
    answerWith(500, "down");
    EXPECT_TRUE(submit().failed);

    std::lock_guard lock(mutex);
    ASSERT_FALSE(bodies.empty());
    const std::string& body = bodies.front();
    // The blank in the name is sent as "+". The check ends at the date, whose value changes from
    // run to run.
    EXPECT_TRUE(body.starts_with("gameid=1093&name=Jo+Jo&score=1500&iconid=7&star=5&uid=u-1&date=")) << body;
}

TEST_F(ScoreServiceOdd, ADeviceRegistersOnceThenSignsEverySubmission) {
    const std::string secret = "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0";
    auto settings = SettingsStore::inMemory(driver.runtime.log());
    ScoreService signing{&driver.web, driver.runtime.log(), server.url(), settings.get()};
    // This one answer serves the registration and both submissions. The line break after the
    // secret must not spoil it, and the submissions succeed because their answer's text does not
    // matter.
    answerWith(200, secret + "\n");
    for (int i = 0; i < 2; ++i) {
        SubmissionOutcome out;
        driver.host.startRoutine(signing.submitscore(ScoreService::score(submission("u-1", "Jo Jo")), out));
        ASSERT_TRUE(driver.stepUntil([&] { return out.done; }));
        EXPECT_FALSE(out.failed);
    }
    {
        // Locked in a block of its own, after both submissions are done, as the handler needs the
        // mutex to answer them.
        std::lock_guard lock(mutex);
        ASSERT_EQ(bodies.size(), 3u);  // one registration, two submissions
        EXPECT_EQ(bodies[0], "uid=u-1");
        std::string firstStamp;
        for (std::size_t i = 1; i < 3; ++i) {
            const auto ts = bodies[i].find("&ts=");
            const auto sig = bodies[i].find("&sig=");
            ASSERT_NE(ts, std::string::npos) << bodies[i];
            ASSERT_NE(sig, std::string::npos) << bodies[i];
            // The signature is the last field: after the five characters of "&sig=" exactly 64
            // remain, the length of 32 bytes in hex.
            EXPECT_EQ(bodies[i].size() - sig - 5, 64u);
            // The digits between "&ts=", four characters long, and "&sig=".
            const std::string stamp = bodies[i].substr(ts + 4, sig - ts - 4);
            if (i == 2) {
                // Strictly greater: two submissions in quick succession must still carry different
                // stamps.
                EXPECT_GT(std::stoll(stamp), std::stoll(firstStamp));
            }
            firstStamp = stamp;
        }
    }
    // Sealed in the settings, not the secret as sent.
    EXPECT_NE(settings->getString(DeviceCredential::kSecretKey), secret);
    ASSERT_TRUE(DeviceCredential::load(*settings, "u-1"));
    // A stored credential belongs to one device identifier and is not handed out for another.
    EXPECT_FALSE(DeviceCredential::load(*settings, "another-device"));
}

TEST(DeviceCredential, SignsTheFieldsTheServiceChecks) {
    // A value computed apart from this code, with the service's rule.
    WebForm form;
    // The form already holds the time stamp when it is signed, but not the signature, which is
    // added to a request afterwards.
    for (const auto& [k, v] : {std::pair{"gameid", "1093"},
                               {"name", "Jo Jo"},
                               {"score", "1500"},
                               {"iconid", "7"},
                               {"star", "5"},
                               {"uid", "u-1"},
                               {"date", "d"},
                               {"ts", "1767225600000"}})
        form.addField(k, v);
    // Compared with a fixed value, so a change in how the signed text is put together shows up
    // here even if the client agrees with itself.
    EXPECT_EQ(DeviceCredential::signature("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0", form),
              "bc97407b887a7de2f03fea69b89256946bb9677b24d04eff2894119eb27acba8");
}

TEST(DeviceCredential, SignsTheRequestKeyWhenTheFormHasOne) {
    WebForm form;
    // The same fields as in the test before, plus `key`. The expected signature differs, so the
    // request key is covered by it.
    for (const auto& [k, v] : {std::pair{"gameid", "1093"},
                               {"name", "Jo Jo"},
                               {"score", "1500"},
                               {"iconid", "7"},
                               {"star", "5"},
                               {"uid", "u-1"},
                               {"date", "d"},
                               {"key", "0123456789abcdef0123456789abcdef"},
                               {"ts", "1767225600000"}})
        form.addField(k, v);
    EXPECT_EQ(DeviceCredential::signature("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0", form),
              "c0e08dfc857d64976870a46cf14e96f3bdc2b08f4a5253622583bb26704bd97f");
}

TEST(DeviceCredential, SignsTheRoundRecordingWhenTheFormHasOne) {
    WebForm form;
    // Adds `replay` after the key; the different signature shows that the recording is covered as
    // well.
    for (const auto& [k, v] : {std::pair{"gameid", "1093"},
                               {"name", "Jo Jo"},
                               {"score", "1500"},
                               {"iconid", "7"},
                               {"star", "5"},
                               {"uid", "u-1"},
                               {"date", "d"},
                               {"key", "0123456789abcdef0123456789abcdef"},
                               {"replay", "VFIBrecording_text-0"},
                               {"ts", "1767225600000"}})
        form.addField(k, v);
    EXPECT_EQ(DeviceCredential::signature("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0", form),
              "c6eaf31d662782c32c8db0812285813483d4fe43978d2860c7d9acf9edf8d1e5");
}

// A kept recording goes with a score up to the one it was kept for: one kept at 400 serves 400 and
// 350 but not 401. Zero and text that is not a number get none.
TEST(ScoreSubmission, SendsTheRecordingKeptForTheScoreWhenItReachesIt) {
    Log log;
    const auto settings = SettingsStore::inMemory(log);
    EXPECT_EQ(ScoreService::replayFor(*settings, "400"), "") << "none kept";
    settings->setString(ScoreService::kReplayKey, "RECORDING");
    settings->setString(ScoreService::kReplayScoreKey, "400");
    EXPECT_EQ(ScoreService::replayFor(*settings, "400"), "RECORDING");
    EXPECT_EQ(ScoreService::replayFor(*settings, "350"), "RECORDING") << "the run reached more";
    EXPECT_EQ(ScoreService::replayFor(*settings, "401"), "") << "a better score from a run not kept";
    EXPECT_EQ(ScoreService::replayFor(*settings, "0"), "");
    EXPECT_EQ(ScoreService::replayFor(*settings, "x"), "");

    ScoreSubmission s;
    s.name = "Jo";
    s.score = "400";
    s.iconid = "1";
    s.star = "3";
    s.uid = "u-1";
    s.date = "d";
    const auto fieldNames = [](const WebForm& form) {
        std::vector<std::string> names;
        for (const auto& [name, value] : form.fields()) names.push_back(name);
        return names;
    };
    // The key is listed although the submission sets none: the form makes one itself.
    const std::vector<std::string> plain = {"gameid", "name", "score", "iconid", "star", "uid", "date", "key"};
    EXPECT_EQ(fieldNames(ScoreService::score(s)), plain) << "the plain protocol's fields without one";
    // The replay field appears only when there is a recording, and it comes after all the plain
    // fields.
    s.replay = "RECORDING";
    std::vector<std::string> withReplay = plain;
    withReplay.push_back("replay");
    EXPECT_EQ(fieldNames(ScoreService::score(s)), withReplay);
}

TEST_F(ScoreServiceOdd, EachSubmissionHasItsOwnKeyAndItsRetriesKeepIt) {
    // The same device, name and score twice, as when a player submits again: the key is what tells
    // the two apart.
    ScoreSubmission a = submission("u-1"), b = submission("u-1");
    const auto keyOf = [](const WebForm& form) {
        for (const auto& [field, value] : form.fields())
            if (field == "key") return value;
        return std::string();
    };
    const std::string keyA = keyOf(ScoreService::score(a)), keyB = keyOf(ScoreService::score(b));
    EXPECT_EQ(keyA.size(), 32u);
    EXPECT_NE(keyA, keyB);

    // A busy server twice, then an answer: three tries of one submission.
    answerWith(200, "Score saved");
    {
        std::lock_guard lock(mutex);
        // Leaves exactly one try for the real answer, so the submission succeeds on its last
        // attempt.
        busyAnswers = ScoreService::kTries - 1;
    }
    // A key that is already set is used as it stands, which makes the end of each body known in
    // advance.
    a.key = "fixed-key-0123456789abcdef";
    SubmissionOutcome out;
    driver.host.startRoutine(client().submitscore(ScoreService::score(a), out));
    ASSERT_TRUE(driver.stepUntil([&] { return out.done; }));
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(out.text, "Score saved");
    std::lock_guard lock(mutex);
    ASSERT_EQ(bodies.size(), static_cast<std::size_t>(ScoreService::kTries));
    // This client has no settings and so adds no signature; the key is the last field in all three
    // bodies.
    for (const auto& body : bodies) EXPECT_TRUE(body.ends_with("&key=fixed-key-0123456789abcdef")) << body;
}

TEST_F(ScoreServiceOdd, RefusalsAreNotRetried) {
    // Unlike the 503 of the test before, these answers are final: a plain 500 also ends the
    // submission after one request.
    for (const int status : {400, 403, 409, 429, 500}) {
        {
            // Released before answerWith() below, which locks the same mutex; holding on to it
            // would block the test for good.
            std::lock_guard lock(mutex);
            bodies.clear();
        }
        answerWith(status, "no");
        EXPECT_TRUE(submit().failed) << status;
        std::lock_guard lock(mutex);
        EXPECT_EQ(bodies.size(), 1u) << status;
    }
}

TEST(ScoreServiceOffline, WithoutAWebServiceEveryRequestFails) {
    FrameDriver driver;
    Log log;
    // With no web service there is nothing to send through, so the address is never contacted.
    ScoreService client(nullptr, log, "http://127.0.0.1:1");
    ScoreListOutcome list;
    SubmissionOutcome sent;
    driver.host.startRoutine(client.getscore(ScoreService::scoreListForm("1093", "u"), list));
    driver.host.startRoutine(client.submitscore(ScoreService::score(submission("u")), sent));
    // No frame is stepped in between: both routines have to report the failure as soon as they
    // start, before they first wait.
    EXPECT_TRUE(list.done && list.failed);
    EXPECT_TRUE(sent.done && sent.failed);
}

}  // namespace
}  // namespace taxi::test
