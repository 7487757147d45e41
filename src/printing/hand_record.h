#pragma once
// The print dialog: chooses what to print from the current board set and how
// (hand records on the printer, score cards, hand records to a text file),
// keeps its options in the settings, checks the range and runs the print.
#include "printing/print_options.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QTimer;

namespace Ui {
class HandRecord;
}

class HandRecord : public QDialog {
    Q_OBJECT

public:
    explicit HandRecord(QWidget* parent = nullptr);
    ~HandRecord() override;

    void Form_Load();
    void Form_Activate();
    // The options as the controls hold them now.
    PrintOptions CurrentOptions() const;
    void UpdatePrintControls();
    void PrintDelay(int ms);

    // Handlers of the window's controls.
    void cmdPrint_Click();
    void cmdExit_Click();
    void cmdPrinterSetup_Click();
    void FirmwareNoticeTick();

    QTimer* Timer1Print = nullptr;
    bool Printing = false;  // a print run is in progress

    QString LastFromText;
    QString LastToText;
    QString LastCopiesText;
    QString LastNsOffsetText;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestoreOptions();
    void ConnectHandlers();
    void SavePrintPerPage();
    void SavePrintMode();
    void SavePrintScoreCardMode();
    void SavePrintColor();
    void SavePrintAnalyze();
    void SavePrintHCP();
    void SavePrintStat();
    void SaveNational();
    void SavePrintTen();
    bool CheckPrintRange();
    void RefuseRange(int message, QLineEdit* focus);
    void RunSelectedRoutine();
    void SetPrintButtonsEnabled(bool enabled);

    std::unique_ptr<Ui::HandRecord> ui;
};
