#pragma once

// The ten columns of the trip grid, in their order: RxDBGrid1's view of MainTable.
struct TripLogColumn
{
    enum Column
    {
        StartDate,
        StartTime,
        TimeAll,
        TimeTraff,
        Distance,
        Rashod,
        Mpg,
        MpgTraff,
        AverageSpeed,
        MaxSpeed,
        ColumnCount
    };
};
