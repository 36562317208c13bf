#include "other_client.h"

#include "support/user.h"

namespace orvo::listing {

std::string runInOtherClient(const std::string& statements) {
    writeFile("other.sql", statements);
    // The password stays in the environment, where scripts/with-database left it.
    User().run("MYSQL_PWD=\"$DATABASE_PASSWORD\" mariadb --no-defaults --default-character-set="
               "utf8mb4 --protocol=tcp -h 127.0.0.1 -P \"$DATABASE_PORT\" -u orvo -N -B -r orvo "
               "<other.sql >other.out");
    return readFile("other.out");
}

} // namespace orvo::listing
