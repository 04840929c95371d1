#pragma once

namespace orvan {

// The document of the single-document window. It holds no data: the access points
// hold all state, and the list is the view's.
class COrvanAPDoc {
public:
    // A new document needs nothing reset.
    bool OnNewDocument() { return true; }
};

} // namespace orvan
