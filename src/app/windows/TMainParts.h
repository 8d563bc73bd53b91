// TMainParts: the main window's frame, objects and status bar as the windows around the record reach them.
#pragma once

#include "app/TFileDialogInfo.h"

#include <functional>
#include <optional>
#include <string>

class QMainWindow;
class QMdiArea;
class TAnalyzer;
class TFileUtils;
class TMessages;
class TRecord;
class TStatusSink;
class TTransportFactory;

class TMainParts {
public:
    using TFileDialogSeam = std::function<std::optional<std::string>(TFileDialogKind, const std::string&)>;

    TMainParts(QMainWindow& frame, QMdiArea& mdiArea, TStatusSink& status, TRecord& record,
               TMessages& messages, TAnalyzer& analyzer, TTransportFactory& transports, TFileUtils& fileUtils,
               const TFileDialogSeam& fileDialog)
        : FileDialog(fileDialog), FFrame(frame), FMdiArea(mdiArea), FStatus(status), FRecord(record),
          FMessages(messages), FAnalyzer(analyzer), FTransports(transports), FFileUtils(fileUtils) {}

    // The parent of the dialogs and the holder of the docks.
    [[nodiscard]] QMainWindow* Frame() const { return &FFrame; }
    [[nodiscard]] QMdiArea* MdiArea() const { return &FMdiArea; }
    [[nodiscard]] TStatusSink& Status() const { return FStatus; }
    [[nodiscard]] TRecord& Record() const { return FRecord; }
    [[nodiscard]] TMessages& Messages() const { return FMessages; }
    [[nodiscard]] TAnalyzer& Analyzer() const { return FAnalyzer; }
    [[nodiscard]] TTransportFactory& Transports() const { return FTransports; }
    [[nodiscard]] TFileUtils& FileUtils() const { return FFileUtils; }

    // The tests' file dialogs; empty for the platform's.
    const TFileDialogSeam& FileDialog;
    std::function<void(const std::string&)> SetCaption;
    // After a new record or new channels: panels as wide as the texts, the no-device hint shown or not.
    std::function<void()> FitStatusPanels;
    std::function<void()> UpdateNoDeviceHint;

private:
    QMainWindow& FFrame;
    QMdiArea& FMdiArea;
    TStatusSink& FStatus;
    TRecord& FRecord;
    TMessages& FMessages;
    TAnalyzer& FAnalyzer;
    TTransportFactory& FTransports;
    TFileUtils& FFileUtils;
};
