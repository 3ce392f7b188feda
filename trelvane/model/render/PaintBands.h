#pragma once
// Painting in bands: a picture is split into horizontal bands of rows that are
// drawn at the same time, one thread each, and join into the picture one band
// gives.
#include <functional>

// The bands a picture of the given rows is painted in: the model options'
// PaintBands, or one per core when that is 0; one when Qt cannot render text on
// several threads; never more than the rows.
int PaintBandCount(int rows);

// The rows [first, end) of band i of count over the given rows; the bands differ
// by one row at most.
void BandRows(int rows, int count, int i, int& first, int& end);

// Calls work(i) for every band i from 0 to count - 1, on a small pool of threads
// and the calling one, and returns when every call has returned. The first
// exception a call raised is raised again then. Not to be called from work.
void RunBands(int count, const std::function<void(int)>& work);
