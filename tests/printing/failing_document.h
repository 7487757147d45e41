#pragma once
// A print document whose printer fails at a chosen page or when the document
// is ended, counting the ends and aborts it is asked for.
#include "printer/printer.h"

class FailingDocument : public PrintDocument {
public:
    // `failingPage` 2 or more: starting that page fails ("paper jam"); 0: never.
    // `failingEnds`: the first so many ends of the document fail ("printer
    // went offline").
    FailingDocument(QPrinter& printer, int failingPage, int failingEnds)
        : PrintDocument(printer), failingPage_(failingPage), failingEnds_(failingEnds)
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
        if (ends++ < failingEnds_) {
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
    int failingEnds_;
};
