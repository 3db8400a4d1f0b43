// A two-player match on the real match screen, its server on a scripted HTTP client: turns that
// ended while no report got through are each shown as a finished round on a row of its own.
#include <gtest/gtest.h>

#include <string>

#include "FlowsFixture.h"
#include "platform/http/FakeHttpClient.h"
#include "support/ServerReports.h"

namespace {

class TwoPlayerOutage : public flows_test::FlowsTest {
protected:
    // Put back with the rest of the service table when the fixture ends.
    void beforeEngine() override { platform::services().http = &http; }
    // Answers every request in flight with the body and runs the frames that hand the replies on.
    void answerAll(const std::string& body) {
        while (http.inFlightCount() > 0) http.reply(200, body);
        http.poll();
        runFor(0.3);
    }

    platform::FakeHttpClient http;
};

TEST_F(TwoPlayerOutage, TurnsMissedInAnOutageEachGetTheirOwnRowWithTheirHints) {
    // The main menu's check finds a match running, on the opponent's turn.
    answerAll(mp_test::reportReply(mp_test::runningReport(1, 2)));
    ASSERT_EQ(activeScene(), "MatchScene");
    runFor(1.5);
    // Three turns ended while nothing got through: the next report is of turn 4. Each missed turn
    // is finished on its own frame, faster than a new row slides in.
    answerAll(mp_test::reportReply(mp_test::runningReport(4, 1, {"AABB", "BBCC", "CCDD"})));
    runFor(2.0);
    ASSERT_EQ(match().rounds.size(), 4u);
    ASSERT_EQ(matchScreen().BoardViews().RoundList.size(), 4u) << "one row per round";
    // Against the code ABCD: AABB and CCDD one pin in place and one elsewhere, BBCC two in place.
    const int hints[] = {2, 2, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(row(i).Round, match().rounds[i].get());
        EXPECT_EQ(shownHints(i), hints[i]);
    }
    EXPECT_EQ(openRow().Round, match().getCurrentRound());
}

}  // namespace
