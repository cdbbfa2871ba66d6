"""Reading the tree's text tables (the layer table, the vocabulary, the error numbers): a row a line,
with blank lines and lines that begin with # passed over."""


def table_rows(path, encoding):
    """Yields (line number from 1, the line stripped) for each line of the table that holds a row."""
    with open(path, encoding=encoding) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield number, line
