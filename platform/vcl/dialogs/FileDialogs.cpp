/*
 * Hands a dialog's fields to the chooser service in force and copies the answer back on success.
 */
#include "platform/vcl/dialogs/FileDialogs.h"

bool TOpenDialog::Execute()
{
    TFileChooseArgs args;
    args.Save = FSave;
    args.Title = Title;
    args.Filter = Filter;
    args.FilterIndex = FilterIndex;
    args.InitialDir = InitialDir;
    args.FileName = FileName;
    args.DefaultExt = DefaultExt;
    std::string chosen;
    // A cancelled dialog returns before FileName and FilterIndex are written, so both keep their
    // values.
    int index = FilterIndex;
    if (!ChooserService().ChooseFile(args, chosen, index)) return false;
    FileName = chosen;
    FilterIndex = index;
    return true;
}

bool SelectDirectory(const AnsiString& caption, std::string& folder)
{
    return ChooserService().ChooseFolder(caption, folder);
}
