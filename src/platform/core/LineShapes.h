// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

namespace forms {

// The pixels Qt's painter covers for the last few slanted lines, as runs of
// rows. A window that draws the same frame at every figure then writes the
// frame's pixels itself, with no painter and nothing to compare: the painter
// is a pure function of the line's place, pen width and the image's size,
// so what it covered once it covers again. It knows nothing of colours: a
// solid pen without antialiasing covers the same pixels in any colour.
class LineShapes {
public:
    // Everything the painter is told, in device pixels.
    struct Key {
        double ax, ay, bx, by;
        int penWidth;
        int imageWidth, imageHeight;
        qreal devicePixelRatio;
        bool operator==(const Key&) const = default;
    };
    struct Run {
        int y, x0, x1;
    };
    using Shape = std::vector<Run>;

    const Shape* find(const Key& key) const
    {
        for (const Entry& e : kept_)
            if (e.used && e.key == key)
                return &e.shape;
        return nullptr;
    }
    // An empty shape for a line, in place of the oldest one kept.
    Shape& add(const Key& key)
    {
        Entry& e = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        e.used = true;
        e.key = key;
        e.shape.clear();
        return e.shape;
    }

private:
    struct Entry {
        bool used = false;
        Key key{};
        Shape shape;
    };
    // The plot's frame has two slanted lines; a few more cost nothing.
    std::array<Entry, 4> kept_;
    std::size_t next_ = 0;
};

} // namespace forms
