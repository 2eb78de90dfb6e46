#pragma once

#include "library/ExportTarget.h"

#include <QVector>
#include <QPointer>
#include <QString>
#include <memory>

class QApplication;
class QWidget;
class TGlobal_Library;

// The library's life inside the host: start when the host loads it, the exports' work in the states
// Loaded, Connected and Finished, LibExit, and the clean-up when the host unloads it. Everything
// runs on the host's user-interface thread. It is the exports' target.
class LibraryRuntime final : public ExportTarget
{
public:
    enum class State { Loaded, Connected, Finished };

    static LibraryRuntime &instance();

    // Library start: field maps, the data module, the shared lookup dialogs, the short date format.
    // Uses the host's QApplication when there is one and creates its own otherwise.
    void start() override;
    // Library unload: frees whatever is still alive, the report windows before the shared lookup
    // windows and the data module, then the field maps.
    void unload() override;

    State state() const { return m_state; }

    // The exports' work; each throws R13Error with the message for the host.
    void DBSyncXE(const char *connectionText) override;
    void SetEmpresa(double codigoEmpresa) override;
    void showReport(int variant, bool modal) override;
    // Frees the single-selection lookup window, then the report lookup window, then the data module.
    void LibExit() override;
    // The library's own errors are R13Error; their what() is the user's message.
    bool isUserMessage(const std::exception &error) const override;

    // Windows the library owns until unload (modeless report windows).
    void adoptWindow(QWidget *window);

private:
    LibraryRuntime() = default;
    void requireConnected() const;
    // Also refuses while a report's statement lets events run: the call came from one of them.
    void requireNotFinished() const;
    void destroySharedObjects();

    State m_state = State::Loaded;
    QString m_startError;
    std::unique_ptr<QApplication> m_ownApplication;
    QPointer<TGlobal_Library> m_dataModule;
    QVector<QPointer<QWidget>> m_windows;
};
