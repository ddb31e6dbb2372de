#pragma once

#include "os/String.h"
#include "threads/Progress.h"

#include <functional>

class CWnd;

// Runs a job on a thread of its own while the windows keep painting; what the user types or
// clicks meanwhile waits. A job that takes longer than a moment shows a modal dialog over
// the parent with the caption, the text, a bar of how far the job has come and "キャンセル":
// that, Escape or the close box cancel the job's progress and close the dialog. Returns once
// the job has ended, finished or stopped; what the job raised is raised here.
class CProgressDialog {
public:
    CProgressDialog(CWnd* pParent, CString strCaption, CString strText);

    void Run(const std::function<void(CProgress& progress)>& job);
    // Whether a job runs now, the windows' thread waiting for it.
    static bool IsRunning();

private:
    CWnd* m_pParent;
    CString m_strCaption;
    CString m_strText;
};
