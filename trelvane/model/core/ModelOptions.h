#pragma once
// The process-wide options of the model: one value each for the whole process.
struct TModelOptions {
    bool Compass = true;          // page painting draws the compass
    bool ContrastBorders = false; // filled polygons get a black outline
    bool Undo = false;            // pages made while on get an undo history
    bool LoadMessages = true;     // opening a map shows its failure messages
    // Bands a page is painted in at once, one thread each: 0 picks one per core,
    // 1 paints on the calling thread alone (the picture is the same either way).
    int PaintBands = 0;
    // Hit tests and painting look objects up in the layers' box grids; off, they walk
    // every object (the answers and pixels are the same).
    bool BoxGrids = true;
};

TModelOptions& ModelOptions();
