// The page's file controls: choosing or dropping a file, and naming what comes out.
'use strict';

// A file dropped anywhere on the control's box counts as chosen.
function acceptDrops(input) {
  const box = input.closest('.drop');
  box.addEventListener('dragover', (event) => {
    event.preventDefault();
    box.classList.add('over');
  });
  box.addEventListener('dragleave', () => box.classList.remove('over'));
  box.addEventListener('drop', (event) => {
    event.preventDefault();
    box.classList.remove('over');
    if (event.dataTransfer.files.length) {
      input.files = event.dataTransfer.files;
      input.dispatchEvent(new Event('change'));
    }
  });
}

// The input's name with another extension; never the input's own name, which
// the programs would refuse as the same file.
function outputName(inputName, extension) {
  const dot = inputName.lastIndexOf('.');
  const stem = dot > 0 ? inputName.slice(0, dot) : inputName;
  const name = stem + extension;
  return name === inputName ? inputName + extension : name;
}
