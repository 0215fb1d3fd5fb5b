/*
 * Carries out one transfer task on the saved progress: export, undo or import. It returns 0 when
 * the task is done and 1 when it is refused, declined or fails. Import is what remains after the
 * other two, and it reads importCode unchecked, so call this only when Transfer() is true.
 */
#include "app/TransferCommand.hpp"

#include <istream>
#include <ostream>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "persistence/TransferCode.hpp"
#include "ui/Strings.hpp"

namespace {

// Trailing spaces and carriage returns are dropped, so "y\r" still counts as yes. An empty answer
// means no.
bool SaysYes(std::string answer) {
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    return answer == "y" || answer == "Y" || answer == "yes" || answer == Strings::Get("dialog.yes");
}

}  // namespace

int RunTransferCommand(const LaunchOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    engine::IPreferenceStore& store = engine::PlayerPrefs::Store();
    if (options.exportProgress) {
        const std::string code = TransferCode::Export(store);
        if (code.empty()) return 1;
        const auto summary = TransferCode::Summarise(store);
        // The code goes to out alone, so it can be redirected to a file without the summary.
        out << code << "\n";
        err << "doranik: transfer code of level " << summary.level << ", " << summary.coins << " coins, "
            << summary.keys << " saved keys (" << code.size() << " characters)\n";
        return 0;
    }
    if (options.undoImport) {
        if (!TransferCode::CanUndo(store)) {
            err << Strings::Get("transfer.no_undo") << "\n";
            return 1;
        }
        if (!TransferCode::UndoImport(store)) {
            err << Strings::Get("transfer.save_failed") << "\n";
            return 1;
        }
        out << Strings::Get("transfer.undone") << "\n";
        return 0;
    }
    const TransferCode::Decoded decoded = TransferCode::Decode(*options.importCode);
    if (!decoded.ok()) {
        engine::Log::Warning("transfer code refused: " + decoded.detail);
        err << Strings::Get(TransferCode::RefusalText(decoded.refusal)) << "\n(" << decoded.detail << ")\n";
        return 1;
    }
    // Both summaries are read before anything is written, so the question can compare them.
    const auto incoming = TransferCode::Summarise(decoded.entries);
    const auto current = TransferCode::Summarise(store);
    out << Strings::Format("transfer.confirm", {std::to_string(incoming.level), std::to_string(incoming.coins),
                                                std::to_string(current.level), std::to_string(current.coins)})
        << " [y/N] " << std::flush;
    std::string answer;
    // At the end of input the answer stays empty, so an unattended run replaces nothing.
    std::getline(in, answer);
    if (!SaysYes(answer)) {
        out << Strings::Get("transfer.kept") << "\n";
        return 1;
    }
    if (!TransferCode::Import(store, decoded.entries)) {
        err << Strings::Get("transfer.save_failed") << "\n";
        return 1;
    }
    out << Strings::Get("transfer.done") << "\n";
    return 0;
}
