/*
 * Writes the client's folder and file name to the registry and ends the program once both are
 * stored. Loading the form makes the first attempt and activating it acts on the result; the
 * button does both again.
 */
#include "regimport/importer.h"

#include "platform/core/process.h"
#include "platform/core/registry.h"

namespace qm {

namespace {
constexpr int kOkOnly = 0; // the message box's OK button alone
}

void Form_Load(Importer& im) {
    if (im.SetMessageCaption) im.SetMessageCaption(std::string(kTitleText));
    WriteRegistry(im);
}

void Form_Activate(Importer& im) {
    FinishSetup(im);
}

void cmdReg_Click(Importer& im) {
    WriteRegistry(im);
    FinishSetup(im);
}

void WriteRegistry(Importer& im) {
    // Each attempt counts afresh, so an earlier failure does not block a later success.
    im.ErrorCount = 0;
    const std::string key(kRegKey);
    if (!im.Registry.CreateKey(key)) {
        ++im.ErrorCount;
        return;
    }
    // The whole folder, however many bytes its characters take.
    if (!im.Registry.SetStringValue(key, kPathValue, im.Process.ProgramFolder().string())) {
        ++im.ErrorCount;
        return;
    }
    if (!im.Registry.SetStringValue(key, kExecValue, kClientFile)) {
        ++im.ErrorCount;
        return;
    }
}

void FinishSetup(Importer& im) {
    if (im.ErrorCount != 0) return;
    // The form goes before the modal message, and the program ends after the message is answered.
    if (im.UnloadForm) im.UnloadForm();
    if (im.MsgBox) im.MsgBox(std::string(kDoneText), std::string(kDoneTitle), kOkOnly);
    im.Process.End(0);
}

} // namespace qm
