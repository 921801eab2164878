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

function stemOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// A name the game can take for the dictionary made of `listName`: DOS's 8
// characters, a dot and 3. A list's own stem is kept when it fits.
function dictionaryName(listName) {
  const stem = stemOf(listName);
  if (/^[A-Za-z0-9_-]{1,8}$/.test(stem)) return `${stem}.dct`;
  return `${stem.replace(/[^A-Za-z0-9_]/g, '').slice(0, 8) || 'words'}.dct`;
}

// The listing's name: never the dictionary's own, which Wordsift would
// refuse as the same file, nor that of the word list it may have been made of.
function listingName(dictionaryName) {
  const ending = '-listing.txt';
  // Within the 255 bytes a file system gives a name; cut to them, a name
  // that ends so may come back as it was.
  const stem = [...stemOf(dictionaryName)];
  while (new TextEncoder().encode(stem.join('') + ending).length > 255 ||
    `${stem.join('')}${ending}` === dictionaryName) stem.pop();
  return `${stem.join('')}${ending}`;
}

// Why the dictionary of `listName` is offered as `dictionary`, or null when
// it keeps the list's own name.
function dictionaryNameReason(listName, dictionary) {
  if (dictionary === `${stemOf(listName)}.dct`) return null;
  return `The game loads only DOS names, of up to 8 letters A to Z or digits, a dot and 3, so the dictionary ` +
    `of ${listName} is offered as ${dictionary}.`;
}

// The programs' file system takes a file under its own name, which must not
// name a folder.
function usableName(name) {
  return name !== '' && name !== '.' && name !== '..' && !name.includes('/') && !name.includes('\0');
}

function unusableName(region, name, program) {
  showProblem(region, `The page cannot hand a file named “${name}” to ${program}. ` +
    'Rename the file (say to words.txt) and choose it again.');
}

// Offers the name of the dictionary just made to the patch task, unless the
// player typed a name there.
function suggestDictionaryName(name) {
  const field = document.getElementById('patch-name');
  if (field.value === '' || field.value === field.dataset.suggested) {
    field.value = name;
    field.dataset.suggested = name;
  }
}
