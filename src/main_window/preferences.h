#pragma once
// The preferences screen: edits section "Setup" of the settings store. It
// reads the section when it opens and writes it when it closes.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace Ui {
class Preferences;
}

class Preferences : public QDialog {
    Q_OBJECT

public:
    explicit Preferences(QWidget* parent = nullptr);
    ~Preferences() override;

    void LoadPreferences();
    void ValidateFirstBoard();
    void ValidateLastBoard();

    // Handlers of the window's controls.
    void Setup_New_FirstBoard_Change();
    void Setup_New_LastBoard_Change();
    void Setup_New_FirstBoard_LostFocus();
    void Setup_New_LastBoard_LostFocus();
    void Restore_Click();
    void Exit_Click();

    QString LastGoodFirstBoard;
    QString LastGoodLastBoard;
    std::uint8_t BoardValueRefused = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape closes through the same checks
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CheckBoxKey {
        QCheckBox* box;
        const char* key;
        const char* defaultValue;
    };
    std::vector<CheckBoxKey> CheckBoxKeys() const;
    void BoardBoxChanged(QLineEdit* box, QString& lastGood);
    void RefuseBoardBox(QLineEdit* box, int message);
    bool QueryUnload();
    void SavePreferences();

    std::unique_ptr<Ui::Preferences> ui;
};
