#pragma once

#include <QTimer>

// A message box about a failed edit would wait for a click and stop a benchmark's round: while it lives, each
// such box is printed and closed, and the round counts as refused.
class BenchRefusalWatch
{
public:
    BenchRefusalWatch();
    bool refused() const { return m_refused; }

private:
    QTimer m_timer;
    bool m_refused = false;
};
