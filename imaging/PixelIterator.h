#pragma once
// Byte-wise walk over a rectangular region of an 8-bit IplImage, row by row from the first row in
// memory. The region is given in pixels; every index, limit and offset inside is in bytes
// (samples). The iterator points into the image's data and owns nothing: the image must outlive
// it. No operation tests bounds; the caller keeps the preconditions (8-bit samples, x smaller than
// the width, every byte that Neighbour addresses inside the image's rows and samples).

#include <cstdint>

#include <opencv2/core/types_c.h>

class PixelIterator {
public:
    // x, y: first column and first row; dx, dy: width and height. An end (x + dx, y + dy) that is
    // 0 or less, or that reaches or passes the image's edge, stands for that edge, so
    // (0, 0, 0, 0) is the whole image. A negative x or y starts at column or row 0.
    PixelIterator(const IplImage* image, int x, int y, int dx, int dy)
    {
        const int width = image->width;
        const int height = image->height;
        const int channels = image->nChannels;

        m_nRow = y < 0 ? 0 : y;
        const int endRow = y + dy;
        m_nRowLimit = (endRow > 0 && endRow < height) ? endRow : height;
        m_nStep = image->widthStep;
        m_pRow = reinterpret_cast<std::uint8_t*>(image->imageData) +
                 static_cast<std::ptrdiff_t>(m_nStep) * m_nRow;
        const int endColumn = x + dx;
        m_nByteLimit = channels * ((endColumn > 0 && endColumn < width) ? endColumn : width);
        m_nStartByte = x > 0 ? channels * x : 0;
        m_nByte = m_nStartByte;
    }

    bool HasMore() const { return m_nRow < m_nRowLimit; }

    PixelIterator& Advance() { return AdvanceBy(1); }

    // Crosses at most one row per call: an overshoot past the row's end is dropped and the next
    // row starts at the region's first byte.
    PixelIterator& AdvanceBy(int n)
    {
        m_nByte += n;
        if (m_nByte >= m_nByteLimit) NextRow();
        return *this;
    }

    std::uint8_t& Sample() const { return m_pRow[m_nByte]; }
    std::uint8_t* SampleAddress() const { return m_pRow + m_nByte; }

    std::uint8_t Neighbour(int dx, int dy) const
    {
        return m_pRow[static_cast<std::ptrdiff_t>(dy) * m_nStep + m_nByte + dx];
    }

    // Row-wise access, for loops that handle a whole row at once and visit exactly the bytes that
    // repeated AdvanceBy(n) calls would visit.

    // How many samples AdvanceBy(n), n > 0, still visits in the current row, the current one
    // included: always at least 1, since the current sample is visited before the limit is tested.
    int VisitsLeftInRow(int n) const
    {
        const int ahead = m_nByteLimit - m_nByte;
        return ahead > n ? 1 + (ahead - 1) / n : 1;
    }

    // Leaves the rest of the current row, as the advance that crosses the row's end does.
    PixelIterator& NextRow()
    {
        m_nByte = m_nStartByte;
        ++m_nRow;
        m_pRow += m_nStep;
        return *this;
    }

    int Step() const { return m_nStep; }

private:
    std::int32_t m_nByte;
    std::int32_t m_nStartByte;
    std::int32_t m_nRow;
    std::uint8_t* m_pRow;
    std::int32_t m_nStep;
    std::int32_t m_nRowLimit;
    std::int32_t m_nByteLimit;
};
