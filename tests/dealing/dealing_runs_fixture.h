#pragma once
// The deal, read and sort runs against the simulated machine: the fixture.
#include "dealing_fixture.h"

#include "core/deal_fixtures.h"
#include "machine_screens/deal_sequence.h"
#include "support/error_dialog_script.h"
#include "support/operator_press.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

#include <random>

class DealingRunsTest : public DealingScreenTest {
protected:
    void SetUp() override
    {
        DealingScreenTest::SetUp();
        std::mt19937 random(7);
        SetBoards(1, RandomDeals(random, 4));
    }

    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }

    // The cards of a run logged OK lie whole in the pockets: a board's cards
    // each in its hand's pocket, thirteen a pocket; a sort's four decks a
    // suit a pocket.
    ::testing::AssertionResult LoggedOkLiesWhole(const QString& line) const
    {
        if (!line.contains(QStringLiteral(" OK"))) return ::testing::AssertionSuccess();
        if (line.startsWith(QStringLiteral("  Sort: "))) {
            for (int pocket = 1; pocket <= 4; ++pocket) {
                const auto& cards = machine.PocketCards(pocket);
                if (cards.size() != 52u)
                    return ::testing::AssertionFailure() << "pocket " << pocket << " holds " << cards.size();
                for (std::uint8_t card : cards)
                    if (pocket != (std::array{0, 4, 3, 1, 2})[SuitOfMachineCard(card)])
                        return ::testing::AssertionFailure() << "card " << int(card) << " in pocket " << pocket;
            }
            return ::testing::AssertionSuccess();
        }
        for (int pocket = 1; pocket <= 4; ++pocket)
            if (machine.PocketCards(pocket).size() != 13u)
                return ::testing::AssertionFailure()
                       << "pocket " << pocket << " holds " << machine.PocketCards(pocket).size();
        return PocketsHold(line.mid(2, 3).toInt());
    }
    void ExpectLoggedOkIsWhole(const QString& line) const
    {
        EXPECT_TRUE(LoggedOkLiesWhole(line)) << line.toStdString();
    }

    // Presses start and lets the poll run what it starts; returns the log
    // lines of the boards and sorts run, each checked against the pockets.
    QStringList RunByStartPress()
    {
        static const QRegularExpression runLine(QStringLiteral("^  (\\d{3} : |Sort: )"));
        machine.PressStartButton();
        QStringList lines;
        for (int tick = 0; tick < 20 && lines.isEmpty() && ScreenOpen(); ++tick) {
            const qsizetype logged = LogLines().size();
            screen->Timer1_Timer();
            for (const QString& line : LogLines().mid(logged))
                if (runLine.match(line).hasMatch()) {
                    ExpectLoggedOkIsWhole(line);
                    lines << line;
                }
        }
        return lines;
    }

    // The operator leaves the screen; the next case opens it afresh.
    void ExitScreen()
    {
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
    }

    ErrorDialogScript errorDialogs;
};
