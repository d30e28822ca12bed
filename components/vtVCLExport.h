#pragma once

#include <QtGlobal>

// The component package is a shared library built with hidden visibility: what the modules use
// is marked for export.
#if defined(VTVCL_LIBRARY)
#define VTVCL_EXPORT Q_DECL_EXPORT
#else
#define VTVCL_EXPORT Q_DECL_IMPORT
#endif
