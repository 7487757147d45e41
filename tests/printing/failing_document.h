#pragma once
// A print document whose printer fails at a chosen page or when the document
// is ended, counting the ends and aborts it is asked for.
#include "printer/printer.h"

class FailingDocument : public PrintDocument {
public:
    // `failingPage` 2 or more: starting that page fails ("paper jam"); 0: never.
    // `failEnd`: ending the document fails ("printer went offline").
    FailingDocument(QPrinter& printer, int failingPage, bool failEnd)
        : PrintDocument(printer), failingPage_(failingPage), failEnd_(failEnd)
    {
    }
    bool NewPage(PrintFailure& failure) override
    {
        if (++pages_ + 1 == failingPage_) {
            failure = {PrintErrorPrinter, QStringLiteral("paper jam")};
            return false;
        }
        return PrintDocument::NewPage(failure);
    }
    bool End(PrintFailure& failure) override
    {
        ++ends;
        if (failEnd_) {
            failure = {PrintErrorPrinter, QStringLiteral("printer went offline")};
            return false;
        }
        return PrintDocument::End(failure);
    }
    void Abort() override
    {
        ++aborts;
        PrintDocument::Abort();
    }
    int ends = 0, aborts = 0;

private:
    int pages_ = 0;
    int failingPage_;
    bool failEnd_;
};
