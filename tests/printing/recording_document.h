#pragma once
// A print document that records each job as it begins: the copies and the
// orientation the command asked for, then prints as the application does.
#include "printer/printer.h"

#include <vector>

struct BegunJob {
    int copies;
    QPageLayout::Orientation orientation;
};

class RecordingDocument : public PrintDocument {
public:
    RecordingDocument(QPrinter& printer, std::vector<BegunJob>& jobs) : PrintDocument(printer), jobs_(jobs) {}
    bool Begin(int copies, int lineWidthPixels, PrintFailure& failure, QPageLayout::Orientation orientation) override
    {
        jobs_.push_back({copies, orientation});
        return PrintDocument::Begin(copies, lineWidthPixels, failure, orientation);
    }

private:
    std::vector<BegunJob>& jobs_;
};
