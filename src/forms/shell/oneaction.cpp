/*
 * Tracks nested actions with a depth count and the texts shown in the outermost one. Apart saves
 * both, starts a fresh count, and puts them back when it ends.
 */
#include "forms/shell/oneaction.h"

#include <QStringList>

namespace {
int g_depth = 0;
QStringList g_shown;  // the texts shown in the outermost action under way
}  // namespace

OneAction::OneAction() {
    if (g_depth++ == 0) g_shown.clear();
}

OneAction::~OneAction() {
    if (--g_depth == 0) g_shown.clear();
}

bool OneAction::alreadyShown(const QString &text) {
    if (g_depth == 0) return false;
    if (g_shown.contains(text)) return true;
    g_shown << text;
    return false;
}

OneAction::Apart::Apart() : m_depth(g_depth), m_shown(g_shown) {
    g_depth = 0;
    g_shown.clear();
}

OneAction::Apart::~Apart() {
    g_depth = m_depth;
    g_shown = m_shown;
}
