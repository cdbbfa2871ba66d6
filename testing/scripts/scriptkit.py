"""What the tests of testing/scripts that run the built programs share: a project built from files
written for it."""
import os
import subprocess


def built(builder, scratch, folder, name, files):
    """The project SCRATCH/NAME built by the builder from the folder SCRATCH/FOLDER, made of the files
    (each name with its text)."""
    source = os.path.join(scratch, folder)
    os.mkdir(source)
    for file, text in files.items():
        with open(os.path.join(source, file), "w") as f:
            f.write(text)
    project = os.path.join(scratch, name)
    subprocess.run([builder, source, project], check=True)
    return project
