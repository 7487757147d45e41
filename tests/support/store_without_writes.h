#pragma once
// A settings store that stops taking writes, as on a full disk, and what a
// writer of a value that matters must then do: leave the file as it was and
// tell the operator in one box that names it.
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "support/file_bytes.h"
#include "support/scripted_prompts.h"

#include <QByteArray>
#include <cstddef>

class StoreWithoutWrites {
public:
    explicit StoreWithoutWrites(const ScriptedPrompts& prompts)
        : prompts_(prompts), bytes_(FileBytes(SettingsFilePath())), boxes_(prompts.boxes().size())
    {
        settings_file::FailWritesForTesting(true);
    }
    ~StoreWithoutWrites() { settings_file::FailWritesForTesting(false); }

    bool FileUnchanged() const { return FileBytes(SettingsFilePath()) == bytes_; }
    // "Settings Error" boxes naming the file since the store stopped taking writes.
    std::size_t BoxesTold() const
    {
        std::size_t told = 0;
        for (std::size_t i = boxes_; i < prompts_.boxes().size(); ++i)
            told +=
                prompts_.boxes()[i].title == u"Settings Error" && prompts_.boxes()[i].text.contains(SettingsFilePath());
        return told;
    }

private:
    const ScriptedPrompts& prompts_;
    QByteArray bytes_;
    std::size_t boxes_;
};
