// A help seam for tests: records the contexts asked for instead of showing help.
#pragma once

#include "helpcontext.h"

#include <QList>

class TRecordedHelp : public THelpSeam {
public:
    TRecordedHelp() : Previous(CurrentHelpSeam()) { SetHelpSeam(this); }
    ~TRecordedHelp() override { SetHelpSeam(Previous); }
    TRecordedHelp(const TRecordedHelp&) = delete;
    TRecordedHelp& operator=(const TRecordedHelp&) = delete;

    void ShowHelp(int context, QWidget*) override { Contexts.append(context); }
    QList<int> Contexts;

private:
    THelpSeam* Previous;
};
