#pragma once
// The board-number dialog: after a load of a file without board numbers
// (boards 1..count) the operator may move the whole set to another first
// board. It hands its result back only through FirstBoard, LastBoard and the
// records of BoardSet; closed without OK it changes nothing.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class Load_number;
}

// Moves boards 1..count to firstBoard..firstBoard + count - 1 (from the top
// down, so overlapping ranges stay intact) and gives each its number and the
// standard dealer and vulnerability of that number.
void AllocateBoardNumbers(int firstBoard, int count);

class Load_number : public QDialog {
    Q_OBJECT

public:
    explicit Load_number(QWidget* parent = nullptr);
    ~Load_number() override;

    void Form_Load();
    void Form_Activate();
    void txtFirstBoard_Change();
    void Command1_Click();

    QString LastGoodFirstBoard;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::Load_number> ui;
    int count_ = 0;
};
