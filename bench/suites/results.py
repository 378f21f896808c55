"""The RESULT lines of a benchmark run, as the suites' tables read them."""


def results(path, suite):
    """Every RESULT line of `suite` in the file at `path`, in order, each a
    dict of its key=value fields."""
    rows = []
    with open(path) as f:
        for line in f:
            if not line.startswith("RESULT"):
                continue
            d = dict(item.partition("=")[::2] for item in line.split()[1:])
            if d.get("suite") == suite:
                rows.append(d)
    return rows
