// The poker screen's prints beside the print dialog's, all on the one
// printer: a job keeps its copies to itself, each is named after what it
// prints (the board set or the poker order, never the one for the other),
// and no order or set replaces another's PDF unasked.
#include "poker/poker.h"

#include "../core/deal_fixtures.h"
#include "core/board_set.h"
#include "core/log.h"
#include "link/machine_link.h"
#include "platform/prompts.h"
#include "printer/printer.h"
#include "printing/hand_record.h"
#include "printing/recording_document.h"
#include "support/file_bytes.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PokerPrintJobsTest : public MachineScreenTest<Poker, DealingLinkTimeout, &Poker::PokerTimer3_Timer> {
protected:
    void SetUp() override
    {
        MachineScreenTest::SetUp();
        PokerEnabled = 1;
        std::mt19937 random(3);
        SetBoards(1, RandomDeals(random, 4));
        StartNewBoardSet(folder.filePath(QStringLiteral("thursday.pbn")));
        BoardSetFileName = CurrentSetIdentity.fileName;
    }
    void TearDown() override
    {
        printDialog.reset();
        ApplicationPrinter().setOutputFileName(QString());
        ApplicationPrinter().setCopyCount(1);
        MachineScreenTest::TearDown();
    }

    void GenerateOrder(int deals)
    {
        Control<QRadioButton>("Random")->setChecked(true);
        Control<QLineEdit>("Number_deals")->setText(QString::number(deals));
        if (screen->PokerSetPresent) prompts.AnswerBox(MsgResult::Ok);
        PressButton(*screen, "Generate");
    }

    HandRecord& OpenPrintDialog()
    {
        printDialog = std::make_unique<HandRecord>();
        FindControl<QCheckBox>(printDialog.get(), "DeepPrint")->setChecked(false);
        return *printDialog;
    }

    static PrinterSetupAnswer ToFile(const QString& path, int copies = 1)
    {
        PrinterSetupAnswer answer;
        answer.accepted = true;
        answer.outputFileName = path;
        answer.copies = copies;
        return answer;
    }

    QTemporaryDir folder;
    std::unique_ptr<HandRecord> printDialog;
};

// Three copies of the hand records leave the set-up's two as they were, and
// the next poker print, which takes the set-up's copies, prints two.
TEST_F(PokerPrintJobsTest, AJobsCopiesStayInTheJob)
{
    std::vector<BegunJob> jobs;
    SetPrintDocumentFactoryForTesting([&] { return std::make_unique<RecordingDocument>(ApplicationPrinter(), jobs); });
    HandRecord& dialog = OpenPrintDialog();
    prompts.AnswerPrinterSetup(ToFile(folder.filePath(QStringLiteral("hands.pdf")), 2));
    PressButton(dialog, "cmdPrinterSetup");
    FindControl<QLineEdit>(&dialog, "txtCopies")->setText(QStringLiteral("3"));
    PressButton(dialog, "cmdPrint");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].copies, 3);
    EXPECT_EQ(jobs[0].orientation, QPageLayout::Portrait);
    EXPECT_EQ(ApplicationPrinter().copyCount(), 2);
    prompts.AnswerPrinterSetup({});
    PressButton(dialog, "cmdPrinterSetup");
    EXPECT_EQ(prompts.printerSetups().back().copies, 2);

    ApplicationPrinter().setOutputFileName(folder.filePath(QStringLiteral("order.pdf")));
    OpenAndIdentify();
    GenerateOrder(3);
    PressButton(*screen, "Poker_Print");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].copies, 2);
    EXPECT_EQ(jobs[1].orientation, QPageLayout::Landscape);
    EXPECT_EQ(ApplicationPrinter().copyCount(), 2);
    EXPECT_TRUE(prompts.boxes().empty());
}

// A poker file loaded in the poker screen names its printouts, and never the
// board set's: the hand records printed after it are Thursday's. Two orders
// without a file ask before one replaces the other's PDF; an order printed
// again replaces its own.
TEST_F(PokerPrintJobsTest, PrintsAreNamedAfterWhatTheyPrint)
{
    const QString orderFile = folder.filePath(QStringLiteral("poker16.pkr"));
    const QString pdf = folder.filePath(QStringLiteral("poker16.pdf"));
    OpenAndIdentify();
    GenerateOrder(2);
    prompts.AnswerFile({true, orderFile});
    PressButton(*screen, "Poker_Save");
    prompts.AnswerBox(MsgResult::Ok);  // discard the order
    prompts.AnswerFile({true, orderFile});
    PressButton(*screen, "Poker_Load");
    ASSERT_EQ(BoardSetFileName, orderFile);

    ApplicationPrinter().setOutputFileName(pdf);
    const std::size_t boxes = prompts.boxes().size();  // the question whether to discard the order
    PressButton(*screen, "Poker_Print");
    ASSERT_TRUE(EndsAsCompletePdf(FileBytes(pdf)));
    const QByteArray order = FileBytes(pdf);

    HandRecord& dialog = OpenPrintDialog();
    prompts.AnswerBox(MsgResult::No);
    prompts.AnswerPrinterSetup({});
    PressButton(dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), boxes + 1);
    for (const QString& part :
         {QStringLiteral("the poker order of poker16"), QStringLiteral("the hand records of thursday")})
        EXPECT_TRUE(prompts.boxes().back().text.contains(part)) << prompts.boxes().back().text.toStdString();
    EXPECT_EQ(prompts.printerSetups().back().outputFileName,
              folder.filePath(QStringLiteral("thursday hand records.pdf")));
    EXPECT_EQ(FileBytes(pdf), order);
    printDialog.reset();

    // Orders without a file: each generation is another order.
    const QString orders = folder.filePath(QStringLiteral("orders.pdf"));
    ApplicationPrinter().setOutputFileName(orders);
    GenerateOrder(2);
    const std::size_t beforeFirst = prompts.boxes().size();
    PressButton(*screen, "Poker_Print");
    PressButton(*screen, "Poker_Print");  // the same order again: no question
    EXPECT_EQ(prompts.boxes().size(), beforeFirst);
    const QByteArray first = FileBytes(orders);
    GenerateOrder(2);
    prompts.AnswerBox(MsgResult::No);
    prompts.AnswerPrinterSetup({});
    const std::size_t beforeSecond = prompts.boxes().size();
    PressButton(*screen, "Poker_Print");
    ASSERT_EQ(prompts.boxes().size(), beforeSecond + 1);
    EXPECT_TRUE(
        prompts.boxes().back().text.contains(QStringLiteral("holds the poker order printed before from another order")))
        << prompts.boxes().back().text.toStdString();
    EXPECT_EQ(prompts.printerSetups().back().outputFileName, folder.filePath(QStringLiteral("poker order.pdf")));
    EXPECT_EQ(FileBytes(orders), first);

    // With nowhere to print, each proposes a file named after what it prints.
    if (!ApplicationPrinter().printerName().isEmpty()) GTEST_SKIP() << "this machine has a system printer";
    ApplicationPrinter().setOutputFileName(QString());
    prompts.AnswerPrinterSetup({});
    PressButton(*screen, "Poker_Print");
    EXPECT_EQ(prompts.printerSetups().back().outputFileName, DataFolderPath() + QStringLiteral("/poker order.pdf"));
    prompts.AnswerPrinterSetup({});
    PressButton(OpenPrintDialog(), "cmdPrint");
    EXPECT_EQ(prompts.printerSetups().back().outputFileName, DataFolderPath() + QStringLiteral("/thursday.pdf"));
}

}  // namespace
